#pragma once

#include <QLineEdit>

#include "controls/dialogs/input_dialog.h"

/// Asks for a platform name that no stored platform has, whatever its case.
class CNewPlatformDlg : public CInputDialog {
public:
    enum class Purpose { New, SaveAs };

    CNewPlatformDlg(Purpose purpose, QStringList storedNames, QWidget* parent = nullptr);

    /// In upper case once any platform is stored.
    QString GetName() const { return StoredNames.isEmpty() ? NameEdit->text() : NameEdit->text().toUpper(); }

private:
    bool CheckInput() override;

    QStringList StoredNames;
    QLineEdit* NameEdit;
};
