#pragma once

#include <functional>

#include <QLineEdit>

#include "controls/dialogs/input_dialog.h"

/// Asks for the name of a new trial, until it gets one that is neither empty nor taken.
class CAddTrackDlg : public CInputDialog {
public:
    using NameTest = std::function<bool(const QString&)>;

    CAddTrackDlg(const QString& defaultName, NameTest isTaken, QWidget* parent);

    QString GetName() const { return NameEdit->text(); }

protected:
    bool CheckInput() override;

private:
    QLineEdit* NameEdit;
    NameTest IsTaken;
};
