#pragma once

#include "controls/dialogs/input_dialog.h"
#include "design/dialogs/number_edit.h"
#include "model/platform/platform.h"

class QComboBox;

/// Asks for the platform's trigger, offering the zones of its first channel.
class CEventAndOptionInputDlg : public CInputDialog {
public:
    explicit CEventAndOptionInputDlg(const CPlatform& platform, QWidget* parent = nullptr);

    /// After OK.
    CEventOption GetTrigger() const;

private:
    bool CheckInput() override;

    QLineEdit* NameEdit;
    QComboBox* ZoneCombo;
    NumberEdit* SecondsEdit;
};
