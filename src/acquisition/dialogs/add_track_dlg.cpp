/*
 * Builds the dialog that names a new trial and decides whether the entry is accepted. The checks
 * read the name through GetName, so they judge the same normalized text that the caller gets.
 */
#include "acquisition/dialogs/add_track_dlg.h"

#include <QFormLayout>

#include "base/notice.h"
#include "controls/look/page_parts.h"

CAddTrackDlg::CAddTrackDlg(const QString& defaultName, QStringList takenNames, QWidget* parent)
    : CInputDialog("添加新轨迹", Picture::Track, parent),
      NameEdit(new QLineEdit(defaultName)),
      TakenNames(std::move(takenNames)) {
    setObjectName("addTrackDialog");
    NameEdit->setObjectName("nameEdit");
    auto* form = new QFormLayout;
    form->addRow("轨迹名称:", NameEdit);
    Content()->addLayout(form);
    Content()->addWidget(
        MakeLabel("轨迹名称按照\"分组-动物序号-轨迹序号\"的格式命名, 如\"对照组-动物1-1\"  ", "hintLabel"));
}

// The first check that fails gives the only notice. An exact duplicate is tested before
// NameRefusal so that it gets its own message.
bool CAddTrackDlg::CheckInput() {
    if (GetName().trimmed().isEmpty())
        Notify("轨迹名称不能为空!", windowTitle());
    else if (TakenNames.contains(GetName()))
        Notify("该轨迹名称已经存在,请重新命名!", windowTitle());
    else if (const QString refusal = NameRefusal(GetName(), TakenNames); !refusal.isEmpty())
        Notify(refusal, windowTitle());
    else
        return true;
    return false;
}
