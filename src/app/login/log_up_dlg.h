#pragma once

#include <optional>

#include <QDialog>

#include "persistence/user_info_table.h"

class CListBoxEx;
class QLineEdit;

/// The login, which also registers and removes users.
class CLogUpDlg : public QDialog {
public:
    CLogUpDlg(QString programFolder, const QString& databasePassword);

    // Once it was accepted.
    const QString& GetUserName() const { return UserName; }
    QString GetDatabasePath() const;
    /// False when the accounts could not be read, say without the settings that open the shared database: nobody can
    /// log in then, and a start that ends at this dialog was refused.
    bool CouldReadAccounts() const { return AccountsRead; }

    void accept() override;

private:
    void LayoutControls();
    /// False when the accounts could not be read, which has been reported.
    bool ListUsers();
    /// The selected user, if the password is theirs. If not, the operator is told.
    std::optional<QString> Authenticate() const;
    void OnRegister();
    void OnDeleteUser();

    QString ProgramFolder;
    QString DatabasePassword;
    CUserInfoTable UserTable;
    std::vector<UserInfoRecord> Users;  ///< In the order of the list.
    bool AccountsRead = false;
    QString UserName;
    CListBoxEx* UserList;
    QLineEdit* PasswordEdit;
};
