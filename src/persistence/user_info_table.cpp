/*
 * Keeps the login accounts in the UserInfo table of the shared database and answers questions
 * about their names and passwords. A new password passes through UserInfoRecord::Make, which
 * hashes it, before AddUser writes the record; AcceptsPassword later checks an entry against the
 * hash of a record that ListUsers or FindUser has read. HasName and NameLooksLike compare normal
 * forms, whereas the SQL statements take the name just as it is handed in. Queries and changes run
 * inside Connection.Atomically.
 */
#include "persistence/user_info_table.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <QStringDecoder>

#include <sodium.h>

#include "base/files.h"
#include "base/names.h"
#include "base/notice.h"
#include "base/text.h"

namespace {

using HashText = std::array<char, crypto_pwhash_STRBYTES>;

// The resulting text holds the salt and the cost settings beside the hash, so the table needs no
// column for them. The same password gives another text each time; two hashes can therefore not be
// compared, only verified as in AcceptsPassword. A failure throws DbError, which a caller of Make
// has to expect.
QString HashPassword(const QString& password) {
    const QByteArray bytes = password.toUtf8();
    HashText hash{};
    if (sodium_init() < 0 ||
        crypto_pwhash_str_alg(hash.data(), bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw DbError{qt_error_string(errno)};
    // The hash is plain ASCII and ends at a null, where the conversion stops, so Latin-1 carries
    // it both ways without loss.
    return QString::fromLatin1(hash.data());
}

/// The text of stored bytes; none when they are not UTF-8, since several such names would read as one. A byte order
/// mark is kept as the invisible character it is.
std::optional<QString> DecodeName(QByteArrayView bytes) {
    // Stateless makes a sequence that is cut off at the end an error, where a decoder with state
    // would wait for the remaining bytes.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The call returns a proxy that decodes only when it becomes a QString. With auto here,
    // hasError would be asked before anything was decoded.
    QString text = decoder(bytes);
    return decoder.hasError() ? std::nullopt : std::optional(std::move(text));
}

}  // namespace

// The length is not checked here; ListUsers does that with FitsBytes.
bool UserInfoRecord::IsUsableName(const QString& name) {
    return IsUsableFileName(name) && name == name.trimmed() && !HasInvisibleCharacter(name);
}

QString UserInfoRecord::NormalName(const QString& name) {
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::NormalName(name);
}

bool UserInfoRecord::HasName(const QString& other) const {
    return NormalName(name) == NormalName(other);
}

bool UserInfoRecord::NameLooksLike(const QString& other) const {
    return LookAlike(NormalName(name), NormalName(other));
}

// Takes the name as it is, neither normalised nor checked; that is left to the caller.
UserInfoRecord UserInfoRecord::Make(const QString& name, const QString& password) {
    return {name, HashPassword(password)};
}

// The stored hash is first condensed into a key of the right length, with which the text is then
// hashed. A new stored hash, even of the same password, thus makes older seals fail to match. The
// result has 64 characters, two for each of 32 bytes; an empty one means that the hashing failed.
QByteArray UserInfoRecord::Seal(QByteArrayView text) const {
    const QByteArray stored = password.toLatin1();
    std::array<unsigned char, crypto_generichash_KEYBYTES> key{};
    std::array<unsigned char, crypto_generichash_BYTES> seal{};
    if (sodium_init() < 0 ||
        crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(stored.constData()),
                           stored.size(), nullptr, 0) != 0 ||
        crypto_generichash(seal.data(), seal.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                           key.data(), key.size()) != 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(seal.data()), seal.size()).toHex();
}

bool UserInfoRecord::AcceptsPassword(const QString& entered) const {
    HashText hash{};
    // The verifier expects a null-terminated text; qstrncpy fits it into the buffer and always
    // ends it with a null.
    qstrncpy(hash.data(), password.toLatin1().constData(), hash.size());
    const QByteArray bytes = entered.toUtf8();
    return sodium_init() >= 0 && crypto_pwhash_str_verify(hash.data(), bytes.constData(), bytes.size()) == 0;
}

const UserInfoRecord* FindNamesake(const std::vector<UserInfoRecord>& accounts, const QString& name) {
    const auto found =
        std::ranges::find_if(accounts, [&](const UserInfoRecord& account) { return account.NameLooksLike(name); });
    // Points into the caller's vector, so it is valid only until that vector changes or goes.
    return found == accounts.end() ? nullptr : &*found;
}

CUserInfoTable::CUserInfoTable(const QString& sharedDatabasePath, const QString& databasePassword)
    : CUserInfoTable(std::make_unique<CDbConnection>(sharedDatabasePath, databasePassword)) {}

// The base is initialised before the member, so the pointer is still filled when *connection is
// read. The move hands over ownership and leaves the connection at its address.
CUserInfoTable::CUserInfoTable(std::unique_ptr<CDbConnection> connection)
    : DbTable(*connection, u"UserInfo"), OwnConnection(std::move(connection)) {}

std::optional<std::vector<UserInfoRecord>> CUserInfoTable::ListUsers() const {
    // A database that did not open has just been reported.
    if (!Connection.IsOpen())
        return std::nullopt;
    std::vector<UserInfoRecord> users;
    int unusable = 0;
    const bool listed = Connection.Atomically(kProviderText, [&] {
        for (auto row = Select(kProviderText, "SELECT UserName, Password FROM UserInfo ORDER BY rowid"); row.Next();) {
            if (const std::optional<QString> name = DecodeName(row.GetBytes(0));
                name && UserInfoRecord::IsUsableName(*name) && FitsBytes(*name, UserInfoRecord::kMaxNameBytes))
                users.push_back({*name, row.GetText(1)});
            else
                ++unusable;
        }
    });
    if (!listed)
        return std::nullopt;
    // Not again at each listing that follows a registration or removal.
    if (unusable > ToldUnusable)
        Notify(QString("用户表中有%1个用户名不能用作目录名,这些用户未列出").arg(unusable));
    // Follows the count down as well as up: after a fall from 2 to 1, a rise to 2 is told again.
    ToldUnusable = unusable;
    return users;
}

bool CUserInfoTable::AddUser(const QString& name, const QString& password) {
    try {
        // The slow hashing is done before the other overload opens its transaction, so it does not
        // hold up the shared database.
        return AddUser(UserInfoRecord::Make(name, password));
    } catch (const DbError& error) {
        Notify(error.Text);
        return false;
    }
}

bool CUserInfoTable::AddUser(const UserInfoRecord& account) {
    return Connection.Atomically(kProviderText, [&] {
        AddRow(kProviderText, "INSERT INTO UserInfo (UserName, Password) VALUES (?, ?)", account.name,
               account.password);
    });
}

std::optional<UserInfoRecord> CUserInfoTable::FindUser(const QString& name) const {
    std::optional<UserInfoRecord> found;
    if (Connection.IsOpen())
        Connection.Atomically(kProviderText, [&] {
            if (auto row = Select(kProviderText, "SELECT Password FROM UserInfo WHERE UserName = ?", name); row.Next())
                found = UserInfoRecord{name, row.GetText(0)};
        });
    return found;
}

bool CUserInfoTable::DeleteUser(const QString& name) {
    // Unlike the other steps, this one returns a result: a delete that meets no row has to end as
    // false.
    return Connection.Atomically(
        kProviderText, [&] { return ChangeRows(kProviderText, "DELETE FROM UserInfo WHERE UserName = ?", name); });
}
