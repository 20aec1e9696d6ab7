#include "design/panels/event_setting_dlg.h"

#include <QHeaderView>

#include "base/names.h"
#include "controls/dialogs/input_dialog.h"

namespace {

constexpr int kNameColumn = 2;
constexpr int kDescriptionColumn = 3;
const std::vector<CMyList::Column> kColumns = {{"选用", 40}, {"键名", 40}, {"事件名称", 80}, {"事件描述", 110}};

char LetterOf(int row) {
    return static_cast<char>('A' + row);
}

}  // namespace

CEventSettingDlg::CEventSettingDlg(CEventKeySet& keys, OtherKeyNames otherNames)
    : SettingPanel("manualKeysPanel"), Keys(keys), OtherNames(std::move(otherNames)), List(new CMyList(kColumns)) {
    AddExplanation(
        "测试时按住选用的字母键，可手动记录理毛、直立等行为。双击可填写名称和描述。同一个字母只能用于一个通道。实验开始后，或平台下已保存了测试时，不能再修改：已记录的行为按名称统计。");
    List->setObjectName("keyList");
    // The table shows all its rows and columns, so that the settings area's scroll bars reach every key: a table that
    // scrolled by itself inside that area could have its own scroll bar cut off, and the keys below it unseen.
    List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int leastWidth = 2 * List->frameWidth();
    for (const CMyList::Column& column : kColumns)
        leastWidth += column.Width;
    List->setMinimumWidth(leastWidth);
    AddControl(List);
    FillKeyList();
    List->setFixedHeight(List->horizontalHeader()->sizeHint().height() + List->verticalHeader()->length() +
                         2 * List->frameWidth());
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
    const QString name = NormalName(List->GetItemText(row, kNameColumn));
    const QString description = List->GetItemText(row, kDescriptionColumn);
    QStringList others = OtherNames ? OtherNames() : QStringList();
    // For the other keys of this channel as well.
    for (int other = 0; other < CEventKeySet::kKeyCount; ++other)
        if (other != row)
            others << Keys.Get(LetterOf(other)).Name;
    others.removeAll(name);
    others.removeAll(QString());
    if (CheckName(name, EventKeyEntry::kMaxNameBytes, "事件名称", others) &&
        CheckNameLength(description, EventKeyEntry::kMaxDiscriptionBytes, "事件描述")) {
        Keys.Set(List->GetCheck(row), LetterOf(row), name, description);
        emit WM_EVENT_KEYS_CHANGED();
    } else {
        const EventKeyEntry& entry = Keys.Get(LetterOf(row));
        List->SetItemText(row, kNameColumn, entry.Name);
        List->SetItemText(row, kDescriptionColumn, entry.Discription);
    }
}
