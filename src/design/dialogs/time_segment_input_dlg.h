#pragma once

#include "controls/dialogs/input_dialog.h"
#include "design/dialogs/number_edit.h"
#include "model/platform/platform.h"

/// Asks for a new time segment. Entering its start proposes an end one minute later.
class CTimeSegmentInputDlg : public CInputDialog {
public:
    explicit CTimeSegmentInputDlg(const TimeSegment& proposal, QWidget* parent = nullptr);

    /// After OK.
    TimeSegment GetSegment() const;

private:
    bool CheckInput() override;

    QLineEdit* NameEdit;
    NumberEdit* StartEdit;
    NumberEdit* EndEdit;
};
