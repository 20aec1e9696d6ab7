#pragma once

#include "controls/dialogs/my_model_dialog.h"

class QLineEdit;

/// The calculator: keys write an expression, and Compute replaces it by its value or by what is wrong with it.
class CComputerDlg : public CMyModelDialog {
    Q_OBJECT

public:
    CComputerDlg();

private:
    void AppendToExpression(const QString& text);
    void RemoveLastCharacter();
    void OnCompute();

    QLineEdit* Expression;
};
