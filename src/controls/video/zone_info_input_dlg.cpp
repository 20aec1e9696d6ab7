#include "controls/video/zone_info_input_dlg.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "base/names.h"
#include "base/notice.h"
#include "base/text.h"
#include "controls/color_group_box.h"

namespace {

constexpr struct {
    ZoneAttribute Attribute;
    const char* Caption;
    const char* ObjectName;
} kChoices[] = {
    {ZoneAttribute::Outline, "平台轮廓图", "outlineRadio"},
    {ZoneAttribute::General, "一般跟踪记录区域", "generalRadio"},
    {ZoneAttribute::Start, "跟踪记录开始区域", "startRadio"},
    {ZoneAttribute::End, "跟踪记录结束区域", "endRadio"},
    {ZoneAttribute::Priority, "跟踪记录优先区域", "priorityRadio"},
    {ZoneAttribute::Interest, "兴趣区域", "interestRadio"},
    {ZoneAttribute::Hidden, "隐藏区域", "hiddenRadio"},
};

}  // namespace

CZoneInfoInputDlg::CZoneInfoInputDlg(QWidget* parent)
    : CInputDialog("区域信息输入", Picture::Zones, parent),
      NameEdit(new QLineEdit),
      Attributes(new QButtonGroup(this)) {
    NameEdit->setObjectName("nameEdit");
    auto* form = new QFormLayout;
    form->addRow("区域名称", NameEdit);
    Content()->addLayout(form);

    auto* box = new CColorGroupBox("区域属性", "attributeGroup");
    auto* radios = new QVBoxLayout(box);
    for (const auto& choice : kChoices) {
        auto* radio = new QRadioButton(choice.Caption);
        radio->setObjectName(choice.ObjectName);
        radio->setChecked(choice.Attribute == ZoneAttribute::Outline);
        Attributes->addButton(radio, static_cast<int>(choice.Attribute));
        radios->addWidget(radio);
    }
    Content()->addWidget(box);
}

QString CZoneInfoInputDlg::GetName() const {
    return NormalName(NameEdit->text());
}

ZoneAttribute CZoneInfoInputDlg::GetAttribute() const {
    return static_cast<ZoneAttribute>(Attributes->checkedId());
}

bool CZoneInfoInputDlg::CheckInput() {
    if (GetName().isEmpty()) {
        Notify("请为新添加的图元命名", "图元");
        return false;
    }
    return CheckName(GetName(), kNameBytes, "图元");
}
