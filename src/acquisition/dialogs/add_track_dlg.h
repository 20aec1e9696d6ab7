#pragma once

#include <QLineEdit>

#include "base/names.h"
#include "controls/dialogs/input_dialog.h"

/// Asks for the name of a new trial, until it gets one that is neither empty nor taken, and that reads like none of
/// the trials' names.
class CAddTrackDlg : public CInputDialog {
public:
    CAddTrackDlg(const QString& defaultName, QStringList takenNames, QWidget* parent);

    QString GetName() const { return NormalName(NameEdit->text()); }

protected:
    bool CheckInput() override;

private:
    QLineEdit* NameEdit;
    QStringList TakenNames;
};
