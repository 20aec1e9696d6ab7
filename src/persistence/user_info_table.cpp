#include "persistence/user_info_table.h"

#include <array>
#include <cerrno>

#include <sodium.h>

#include "base/files.h"
#include "base/notice.h"
#include "base/text.h"

namespace {

using HashText = std::array<char, crypto_pwhash_STRBYTES>;

QString HashPassword(const QString& password) {
    const QByteArray bytes = password.toUtf8();
    HashText hash{};
    if (sodium_init() < 0 ||
        crypto_pwhash_str_alg(hash.data(), bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw DbError{qt_error_string(errno)};
    return QString::fromLatin1(hash.data());
}

}  // namespace

bool UserInfoRecord::IsUsableName(const QString& name) {
    return IsUsableFileName(name) && name == name.trimmed();
}

bool UserInfoRecord::AcceptsPassword(const QString& entered) const {
    HashText hash{};
    qstrncpy(hash.data(), password.toLatin1().constData(), hash.size());
    const QByteArray bytes = entered.toUtf8();
    return sodium_init() >= 0 && crypto_pwhash_str_verify(hash.data(), bytes.constData(), bytes.size()) == 0;
}

CUserInfoTable::CUserInfoTable(const QString& sharedDatabasePath, const QString& databasePassword)
    : CUserInfoTable(std::make_unique<CDbConnection>(sharedDatabasePath, databasePassword)) {}

CUserInfoTable::CUserInfoTable(std::unique_ptr<CDbConnection> connection)
    : DbTable(*connection, u"UserInfo"), OwnConnection(std::move(connection)) {}

std::vector<UserInfoRecord> CUserInfoTable::ListUsers() const {
    std::vector<UserInfoRecord> users;
    // A database that did not open has just been reported.
    if (!Connection.IsOpen())
        return users;
    int unusable = 0;
    Connection.Atomically(kProviderText, [&] {
        for (auto row = Select(kProviderText, "SELECT UserName, Password FROM UserInfo ORDER BY rowid"); row.Next();) {
            if (UserInfoRecord user{row.GetText(0), row.GetText(1)};
                UserInfoRecord::IsUsableName(user.name) && FitsBytes(user.name, UserInfoRecord::kMaxNameBytes))
                users.push_back(std::move(user));
            else
                ++unusable;
        }
    });
    // Not again at each listing that follows a registration or removal.
    if (unusable > ToldUnusable)
        Notify(QString("用户表中有%1个用户名不能用作目录名,这些用户未列出").arg(unusable));
    ToldUnusable = unusable;
    return users;
}

bool CUserInfoTable::AddUser(const QString& name, const QString& password) {
    return Connection.Atomically(kProviderText, [&] {
        AddRow(kProviderText, "INSERT INTO UserInfo (UserName, Password) VALUES (?, ?)", name, HashPassword(password));
    });
}

bool CUserInfoTable::DeleteUser(const QString& name) {
    return Connection.Atomically(
        kProviderText, [&] { return ChangeRows(kProviderText, "DELETE FROM UserInfo WHERE UserName = ?", name); });
}
