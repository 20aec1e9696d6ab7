/*
 * Fills a drop-down list with the stored names; the first one is preselected as soon as the list
 * has entries.
 */
#include "design/dialogs/open_platform_dlg.h"

#include "controls/look/page_parts.h"

COpenPlatformDlg::COpenPlatformDlg(const QStringList& storedNames, QWidget* parent)
    : CInputDialog("导入平台", Picture::Platform, parent), NameCombo(new QComboBox) {
    NameCombo->setObjectName("platformCombo");
    NameCombo->addItems(storedNames);
    Content()->addWidget(MakeLabel("请选择已保存的平台:", "promptLabel"));
    Content()->addWidget(NameCombo);
}
