/*
 * Builds the form for a segment's name, start and end, and reads it back as a TimeSegment.
 * CheckInput must have passed before GetSegment, whose value() calls throw on an invalid time.
 */
#include "design/dialogs/time_segment_input_dlg.h"

#include <QFormLayout>

#include "base/names.h"
#include "base/text.h"
#include "design/dialogs/form_parts.h"

namespace {

constexpr int kProposedSeconds = 60;

}  // namespace

CTimeSegmentInputDlg::CTimeSegmentInputDlg(const TimeSegment& proposal, QWidget* parent)
    : CInputDialog("添加时间分段", Picture::TimeSegment, parent),
      NameEdit(MakeTextEdit(proposal.Name, "nameEdit")),
      StartEdit(new NumberEdit(proposal.Start, kSecondsRange, "startEdit")),
      EndEdit(new NumberEdit(proposal.End, kSecondsRange, "endEdit")) {
    auto* form = new QFormLayout;
    Content()->addLayout(form);
    form->addRow("分段名称", NameEdit);
    form->addRow("开始时间", WithUnit(StartEdit, "秒"));
    form->addRow("结束时间", WithUnit(EndEdit, "秒"));

    // textEdited fires for typing only, so the proposal's own end survives until the start is
    // edited. A start of 30 sets the end to 90; an invalid start leaves the end alone.
    connect(StartEdit, &QLineEdit::textEdited, this, [this] {
        if (const std::optional<int> start = StartEdit->GetValue())
            EndEdit->SetValue(*start + kProposedSeconds);
    });
}

TimeSegment CTimeSegmentInputDlg::GetSegment() const {
    return {NormalName(NameEdit->text()), StartEdit->GetValue().value(), EndEdit->GetValue().value()};
}

bool CTimeSegmentInputDlg::CheckInput() {
    // Stops at the first failure, so later fields are not reported at the same time.
    return CheckName(NormalName(NameEdit->text()), kNameBytes, windowTitle()) && StartEdit->CheckValue() &&
           EndEdit->CheckValue();
}
