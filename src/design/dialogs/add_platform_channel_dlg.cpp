/*
 * Lays out a prompt and a name field, and accepts a name only when it is not empty and passes
 * CheckName.
 */
#include "design/dialogs/add_platform_channel_dlg.h"

#include "base/notice.h"
#include "base/text.h"
#include "controls/look/page_parts.h"
#include "design/dialogs/form_parts.h"

CAddPlatformChannelDlg::CAddPlatformChannelDlg(const QString& name, QWidget* parent)
    : CInputDialog("添加通道", Picture::Channel, parent), NameEdit(MakeTextEdit(name, "nameEdit")) {
    Content()->addWidget(MakeLabel("请输入通道名称:", "promptLabel"));
    Content()->addWidget(NameEdit);
}

bool CAddPlatformChannelDlg::CheckInput() {
    // An empty name gets its own message; any other verdict is left to CheckName.
    if (!GetName().isEmpty())
        return CheckName(GetName(), kNameBytes, "新建通道");
    Notify("通道名称不能为空", "新建通道");
    return false;
}
