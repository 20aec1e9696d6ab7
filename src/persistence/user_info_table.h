#pragma once

#include <vector>

#include "persistence/database/db_table.h"

/// One account.
struct UserInfoRecord {
    /// The limit of a name, in code page bytes.
    static constexpr int kMaxNameBytes = 24;

    QString name;
    QString password;  ///< As stored: a salted hash.

    bool AcceptsPassword(const QString& entered) const;
};

/// The accounts in the shared database, over a connection of its own. A failure shows the database's description.
class CUserInfoTable : private DbTable {
public:
    CUserInfoTable(const QString& sharedDatabasePath, const QString& databasePassword);

    /// In the order of their registration.
    std::vector<UserInfoRecord> ListUsers() const;
    /// False for a name that is taken.
    bool AddUser(const QString& name, const QString& password);
    /// False when no account has exactly that name.
    bool DeleteUser(const QString& name);

private:
    explicit CUserInfoTable(std::unique_ptr<CDbConnection> connection);

    std::unique_ptr<CDbConnection> OwnConnection;
};
