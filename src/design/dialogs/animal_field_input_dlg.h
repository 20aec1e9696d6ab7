/*
 * Declares a form whose result is read from its controls on each GetField call, with no copy kept.
 */
#pragma once

#include "controls/dialogs/input_dialog.h"
#include "model/platform/platform.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

/// Asks for a new attribute field.
class CAnimalFieldInputDlg : public CInputDialog {
public:
    explicit CAnimalFieldInputDlg(QWidget* parent = nullptr);

    CAnimalField GetField() const;

private:
    bool CheckInput() override;

    QLineEdit* NameEdit;
    // Alone decides the type: not checked means text.
    QRadioButton* NumericRadio;
    QLineEdit* UnitEdit;
    QPlainTextEdit* DescriptionEdit;
};
