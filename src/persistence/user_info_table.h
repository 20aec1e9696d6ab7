#pragma once

#include <optional>
#include <vector>

#include "persistence/database/db_table.h"

/// One account.
struct UserInfoRecord {
    /// The limit of a name, in code page bytes.
    static constexpr int kMaxNameBytes = 24;

    /// Whether the name can name the account's folder: one usable file name without blanks at either end and without
    /// invisible characters (HasInvisibleCharacter), with which it would look like another name, and which other
    /// systems refuse. An account's name also fits kMaxNameBytes. Accounts of earlier versions may have names that a
    /// new account could not take (NameFormRefusal); they stay listed.
    static bool IsUsableName(const QString& name);
    /// The form in which names are compared and new ones stored (NormalName).
    static QString NormalName(const QString& name);

    /// A new account, its password hashed with a new salt.
    static UserInfoRecord Make(const QString& name, const QString& password);

    QString name;
    QString password;  ///< As stored: a salted hash.

    bool AcceptsPassword(const QString& entered) const;
    /// Whether the account's name is this one, compared in their normal form.
    bool HasName(const QString& other) const;
    /// Whether the account's name reads like this one on the login list (LookAlike), so that no new account may take
    /// it.
    bool NameLooksLike(const QString& other) const;
    /// A mark over the text that only this account's stored hash makes, in hexadecimal. The program leaves it beside
    /// the account's folder while it moves that folder, so that no folder put there by anyone else, nor one of an
    /// earlier account of the name, is ever taken for the account's.
    QByteArray Seal(QByteArrayView text) const;
};

/// The first of the accounts whose name reads like this one (UserInfoRecord::NameLooksLike); null when none does.
const UserInfoRecord* FindNamesake(const std::vector<UserInfoRecord>& accounts, const QString& name);

/// The accounts in the shared database, over a connection of its own. A failure shows the database's description.
class CUserInfoTable : private DbTable {
public:
    CUserInfoTable(const QString& sharedDatabasePath, const QString& databasePassword);

    /// What the operator was told when the shared database did not open; empty when it did.
    const QString& GetOpenFailure() const { return Connection.GetOpenFailure(); }
    /// In the order of their registration; none when the table could not be read, which has been reported. An
    /// account whose name is not usable or not UTF-8, which only a damaged or tampered table holds, is left out, so
    /// that nothing acts on its folder; the operator is told once.
    std::optional<std::vector<UserInfoRecord>> ListUsers() const;
    /// False for a name that is taken.
    bool AddUser(const QString& name, const QString& password);
    bool AddUser(const UserInfoRecord& account);
    /// The account of exactly that name; none when there is none or the table could not be read.
    std::optional<UserInfoRecord> FindUser(const QString& name) const;
    /// False when no account has exactly that name.
    bool DeleteUser(const QString& name);

private:
    explicit CUserInfoTable(std::unique_ptr<CDbConnection> connection);

    std::unique_ptr<CDbConnection> OwnConnection;
    mutable int ToldUnusable = 0;  ///< How many accounts were left out at the last listing that told of them.
};
