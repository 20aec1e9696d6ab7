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
    QString UserName;
    CListBoxEx* UserList;
    QLineEdit* PasswordEdit;
};
