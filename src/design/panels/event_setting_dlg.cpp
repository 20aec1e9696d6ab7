#include "design/panels/event_setting_dlg.h"

#include "controls/dialogs/input_dialog.h"

namespace {

constexpr int kNameColumn = 2;
constexpr int kDescriptionColumn = 3;
constexpr int kLeastListHeight = 120;

char LetterOf(int row) {
    return static_cast<char>('A' + row);
}

}  // namespace

CEventSettingDlg::CEventSettingDlg(CEventKeySet& keys)
    : SettingPanel("manualKeysPanel"),
      Keys(keys),
      List(new CMyList({{"选用", 40}, {"键名", 40}, {"事件名称", 80}, {"事件描述", 110}})) {
    AddExplanation(
        "测试时按住选用的字母键，可手动记录理毛、直立等行为。双击可填写名称和描述。同一个字母只能用于一个通道，实验开始后不能再修改。");
    List->setObjectName("keyList");
    List->setMinimumHeight(kLeastListHeight);
    AddControl(List, 1);
    FillKeyList();
    connect(List, &CMyList::WM_LIST_CELL_EDITED, this, &CEventSettingDlg::StoreKeyRow);
}

void CEventSettingDlg::FillKeyList() {
    for (int row = 0; row < CEventKeySet::kKeyCount; ++row) {
        const EventKeyEntry& entry = Keys.Get(LetterOf(row));
        List->AppendRow({QString(), QChar(LetterOf(row)), entry.Name, entry.Discription});
        List->SetCheck(row, entry.Check);
    }
}

void CEventSettingDlg::StoreKeyRow(int row) {
    const QString name = List->GetItemText(row, kNameColumn);
    const QString description = List->GetItemText(row, kDescriptionColumn);
    if (CheckNameLength(name, EventKeyEntry::kMaxNameBytes, "事件名称") &&
        CheckNameLength(description, EventKeyEntry::kMaxDiscriptionBytes, "事件描述")) {
        Keys.Set(List->GetCheck(row), LetterOf(row), name, description);
        emit WM_EVENT_KEYS_CHANGED();
    } else {
        const EventKeyEntry& entry = Keys.Get(LetterOf(row));
        List->SetItemText(row, kNameColumn, entry.Name);
        List->SetItemText(row, kDescriptionColumn, entry.Discription);
    }
}
