/*
 * Builds the form for a trigger: an event name, a zone and a length of stay, with the action shown
 * below. CheckInput has to pass before GetTrigger is called, since the seconds are taken out
 * without a test. The action radio buttons are not part of the result.
 */
#include "design/dialogs/event_and_option_input_dlg.h"

#include <QComboBox>
#include <QFormLayout>

#include "base/names.h"
#include "base/notice.h"
#include "base/text.h"
#include "controls/color_group_box.h"
#include "controls/look/page_parts.h"
#include "design/dialogs/form_parts.h"

namespace {

constexpr int kProposedSeconds = 3;
// Both ends count: 0 and 10 are accepted, 11 is not.
constexpr NumberRange kStayRange{0, 10};

}  // namespace

CEventAndOptionInputDlg::CEventAndOptionInputDlg(const CPlatform& platform, QWidget* parent)
    : CInputDialog("触发选项", Picture::Trigger, parent),
      NameEdit(MakeTextEdit("事件1", "nameEdit")),
      ZoneCombo(new QComboBox),
      SecondsEdit(new NumberEdit(kProposedSeconds, kStayRange, "secondsEdit")) {
    ZoneCombo->setObjectName("zoneCombo");
    ZoneCombo->addItems(platform.GetRelatedZoneNames());

    auto* eventBox = new CColorGroupBox("事件属性", "eventGroup");
    Content()->addWidget(eventBox);
    auto* form = new QFormLayout(eventBox);
    form->addRow("事件名称", NameEdit);
    form->addRow("关联区域", ZoneCombo);
    form->addRow("事件描述", MakeRow({MakeLabel("老鼠首次进入该关联区域,并停留", "stayLabel"), SecondsEdit,
                                      MakeLabel("秒", "secondsLabel")}));

    auto* actionBox = new CColorGroupBox("触发动作", "actionGroup");
    Content()->addWidget(actionBox);
    QRadioButton* start = MakeRadioButton("开始录像分析", false, "startRadio");
    // Cannot be chosen, so the stop action stays checked.
    start->setEnabled(false);
    actionBox->setLayout(MakeRow({MakeRadioButton("停止录像分析", true, "stopRadio"), start}));
}

CEventOption CEventAndOptionInputDlg::GetTrigger() const {
    // value() throws when the field holds no number of its range.
    return {NormalName(NameEdit->text()), ZoneCombo->currentText(), SecondsEdit->GetValue().value()};
}

bool CEventAndOptionInputDlg::CheckInput() {
    // Must come first: the name check at the end calls GetTrigger, which needs valid seconds.
    if (!SecondsEdit->CheckValue())
        return false;
    // The index is -1 when the platform offers no zones, so the dialog cannot be accepted then.
    if (ZoneCombo->currentIndex() < 0) {
        Notify("请在下拉列表中选择关联区域", "事件属性");
        return false;
    }
    return CheckName(GetTrigger().EventName, kNameBytes, "事件属性");
}
