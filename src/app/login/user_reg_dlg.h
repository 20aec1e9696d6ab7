#pragma once

#include "controls/dialogs/input_dialog.h"
#include "persistence/user_info_table.h"

class QLineEdit;

/// Asks for the name and the password of a new account.
class CUserRegDlg : public CInputDialog {
public:
    explicit CUserRegDlg(QWidget* parent);

    /// The accounts whose names are taken.
    void SetUserList(std::vector<UserInfoRecord> users) { Users = std::move(users); }

    QString GetUserName() const;
    QString GetPassword() const;

protected:
    bool CheckInput() override;

private:
    std::vector<UserInfoRecord> Users;
    QLineEdit* NameEdit;
    QLineEdit* PasswordEdit;
    QLineEdit* ConfirmEdit;
};
