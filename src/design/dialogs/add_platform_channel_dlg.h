#pragma once

#include <QLineEdit>

#include "base/names.h"
#include "controls/dialogs/input_dialog.h"

/// Asks for the name of a new channel.
class CAddPlatformChannelDlg : public CInputDialog {
public:
    explicit CAddPlatformChannelDlg(const QString& name, QWidget* parent = nullptr);

    QString GetName() const { return NormalName(NameEdit->text()); }

private:
    bool CheckInput() override;

    QLineEdit* NameEdit;
};
