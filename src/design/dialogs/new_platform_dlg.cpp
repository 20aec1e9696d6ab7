/*
 * Asks for a platform name under one of two captions, for a new platform or for saving under
 * another name. The stored names are kept in the dialog, and the input is compared with them when
 * it is checked.
 */
#include "design/dialogs/new_platform_dlg.h"

#include <algorithm>

#include "base/notice.h"
#include "base/text.h"
#include "controls/look/page_parts.h"
#include "design/dialogs/form_parts.h"

CNewPlatformDlg::CNewPlatformDlg(Purpose purpose, QStringList storedNames, QWidget* parent)
    : CInputDialog(purpose == Purpose::New ? "新建平台" : "平台另存为", Picture::Platform, parent),
      StoredNames(std::move(storedNames)),
      NameEdit(MakeTextEdit({}, "nameEdit")) {
    Content()->addWidget(MakeLabel("请输入平台名称:", "promptLabel"));
    Content()->addWidget(NameEdit);
}

bool CNewPlatformDlg::CheckInput() {
    const QString name = GetName();
    // With "Maze" stored, "maze" is found too, and the message below quotes the stored spelling.
    const auto namesake = std::ranges::find_if(
        StoredNames, [&](const QString& stored) { return stored.compare(name, Qt::CaseInsensitive) == 0; });
    if (name.isEmpty())
        Notify("平台名称不能为空", "实验平台");
    else if (namesake != StoredNames.end())
        Notify(QString("平台名不能重复:平台%1已经存在!").arg(*namesake), "平台");
    else
        return CheckName(name, kNameBytes, "实验平台", StoredNames);
    return false;
}
