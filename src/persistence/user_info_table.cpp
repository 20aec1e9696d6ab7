#include "persistence/user_info_table.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <QList>
#include <QStringDecoder>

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

/// Characters that Unicode tells renderers to show as nothing where they have no glyph of their own (its
/// Default_Ignorable_Code_Point list): joiners, direction marks, fillers, variation selectors and tags.
constexpr std::pair<char32_t, char32_t> kIgnorable[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};
/// Shows as an empty cell, though it is a symbol.
constexpr char32_t kBrailleBlank = 0x2800;

/// Whether the character shows as nothing, or changes how the characters around it show, so that a name holding it
/// could look like another name. Unassigned characters are among them: no font draws them yet.
bool IsInvisible(char32_t character) {
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    return QChar::isNonCharacter(character) || character == kBrailleBlank ||
           std::ranges::any_of(kIgnorable, [character](const auto& range) {
               return range.first <= character && character <= range.second;
           });
}

/// Whether every character of the text can be seen; a surrogate without its partner cannot.
bool IsAllVisible(QStringView text) {
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t character = text[index].unicode();
        if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[index], text[index + 1]);
            ++index;
        }
        if (IsInvisible(character))
            return false;
    }
    return true;
}

bool IsMark(char32_t character) {
    const QChar::Category category = QChar::category(character);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

/// Whether the text holds letters of two scripts that share shapes: a Cyrillic "а" or a Greek "ο" beside Latin
/// letters makes a name that looks like an all-Latin one.
bool MixesLookalikeScripts(const QList<uint>& characters) {
    bool latin = false, lookalike = false;
    for (const uint character : characters) {
        if (!QChar::isLetter(character))
            continue;
        const QChar::Script script = QChar::script(character);
        latin = latin || script == QChar::Script_Latin;
        lookalike = lookalike || script == QChar::Script_Cyrillic || script == QChar::Script_Greek;
    }
    return latin && lookalike;
}

/// The text of stored bytes; none when they are not UTF-8, since several such names would read as one. A byte order
/// mark is kept as the invisible character it is.
std::optional<QString> DecodeName(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    return decoder.hasError() ? std::nullopt : std::optional(std::move(text));
}

}  // namespace

bool UserInfoRecord::IsUsableName(const QString& name) {
    return IsUsableFileName(name) && name == name.trimmed() && IsAllVisible(name);
}

bool UserInfoRecord::MayLookLikeAnother(const QString& name) {
    const QList<uint> characters = name.toUcs4();
    const bool blank = std::ranges::any_of(characters, [](uint character) {
        return QChar::category(character) == QChar::Separator_Space && character != u' ';
    });
    return blank || (!characters.isEmpty() && IsMark(characters.front())) || MixesLookalikeScripts(characters);
}

QString UserInfoRecord::NormalName(const QString& name) {
    return name.normalized(QString::NormalizationForm_C);
}

bool UserInfoRecord::HasName(const QString& other) const {
    return NormalName(name) == NormalName(other);
}

UserInfoRecord UserInfoRecord::Make(const QString& name, const QString& password) {
    return {name, HashPassword(password)};
}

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
    qstrncpy(hash.data(), password.toLatin1().constData(), hash.size());
    const QByteArray bytes = entered.toUtf8();
    return sodium_init() >= 0 && crypto_pwhash_str_verify(hash.data(), bytes.constData(), bytes.size()) == 0;
}

CUserInfoTable::CUserInfoTable(const QString& sharedDatabasePath, const QString& databasePassword)
    : CUserInfoTable(std::make_unique<CDbConnection>(sharedDatabasePath, databasePassword)) {}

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
    ToldUnusable = unusable;
    return users;
}

bool CUserInfoTable::AddUser(const QString& name, const QString& password) {
    try {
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
    return Connection.Atomically(
        kProviderText, [&] { return ChangeRows(kProviderText, "DELETE FROM UserInfo WHERE UserName = ?", name); });
}
