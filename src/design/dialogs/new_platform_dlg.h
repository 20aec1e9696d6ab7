#pragma once

#include <QLineEdit>

#include "base/names.h"
#include "controls/dialogs/input_dialog.h"

/// Asks for a platform name that no stored platform has, whatever its case. The name is kept as typed.
class CNewPlatformDlg : public CInputDialog {
public:
    enum class Purpose { New, SaveAs };

    CNewPlatformDlg(Purpose purpose, QStringList storedNames, QWidget* parent = nullptr);

    QString GetName() const { return NormalName(NameEdit->text()); }

private:
    bool CheckInput() override;

    QStringList StoredNames;
    QLineEdit* NameEdit;
};
