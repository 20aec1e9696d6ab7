#include "app/login/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/files.h"
#include "base/names.h"
#include "base/notice.h"
#include "base/own_files.h"
#include "base/text.h"
#include "persistence/setup/program_folder.h"

namespace {

/// The names that the program gives its own files and folders in "Database" begin so; no account may take one.
constexpr auto kProgramPrefix = ".ravenfold-";
/// The folders in "Database" where a user's folder waits while its account is added or deleted, as mkdtemp makes
/// them. Longer than any account's name may be, so that no user's folder ever has such a name.
constexpr auto kPendingPattern = ".ravenfold-pending-XXXXXX";
static_assert(std::char_traits<char>::length(kPendingPattern) > UserInfoRecord::kMaxNameBytes);
/// In a pending folder, beside the user's folder: the user's name and the account's seal over that name and the
/// pending folder's, which tell that the program put the folder there for that very account.
constexpr auto kSealFile = ".ravenfold-seal";
/// Holds a name of at most kMaxNameBytes code page bytes, a line end and the seal.
constexpr qint64 kMaxSealBytes = 256;
/// The spare copy of the shared database in a user's folder, whose name would be the database of a user "temp".
constexpr auto kSpareDatabase = "temp.mdb";

/// The drafts of users' databases that earlier versions made beside them, each a whole copy of the shared database.
const QStringList kOldDraftSuffixes = {".mdb.new", ".mdb.new-journal"};

constexpr auto kRemoval = "注销用户";

QString UsersFolder(const QString& programFolder) {
    return programFolder + "/Database";
}

/// Only the names that mkdtemp gives: the pattern with its six letters or digits.
bool IsPendingFolderName(const QString& name) {
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QString(kPendingPattern).replace("XXXXXX", "[A-Za-z0-9]{6}")));
    return shape.match(name).hasMatch();
}

/// Renames without replacing whatever stands at the target, a link included.
bool MoveToFreePath(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse in the same step.
    return errno == EINVAL && KindAt(to) == PathKind::Nothing &&
           std::rename(source.constData(), target.constData()) == 0;
}

/// A new empty folder in "Database" that only this program's user can enter, or empty.
QString MakePendingFolder(const QString& programFolder) {
    QByteArray path = QFile::encodeName(UsersFolder(programFolder) + '/' + kPendingPattern);
    return ::mkdtemp(path.data()) ? QFile::decodeName(path) : QString();
}

QByteArray SealOf(const UserInfoRecord& account, const QString& pending) {
    return account.Seal((QFileInfo(pending).fileName() + '/' + account.name).toUtf8());
}

/// Writes the seal of the account into the pending folder, on the disk before the folder is moved, so that a power
/// cut cannot leave the folder there without it.
bool WriteSeal(const QString& pending, const UserInfoRecord& account) {
    const QByteArray seal = SealOf(account, pending);
    QFile file(pending + '/' + kSealFile);
    return !seal.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
           file.write(account.name.toUtf8() + '\n' + seal) > 0 && file.flush() && ::fsync(file.handle()) == 0;
}

/// The name that the pending folder's seal bears, whether or not the seal is whole or its account is there.
std::optional<QString> SealedName(const std::optional<QByteArray>& seal) {
    const qsizetype end = seal ? seal->indexOf('\n') : -1;
    return end < 0 ? std::nullopt : std::optional(QString::fromUtf8(seal->left(end)));
}

/// The account for which the program put the folder of that name into the pending folder; none when no seal there
/// matches one.
const UserInfoRecord* SealedAccount(const QString& pending, const std::optional<QByteArray>& seal,
                                    const std::vector<UserInfoRecord>& accounts) {
    const std::optional<QString> name = SealedName(seal);
    if (!name)
        return nullptr;
    const auto account = std::ranges::find(accounts, *name, &UserInfoRecord::name);
    return account != accounts.end() && SealOf(*account, pending) == seal->mid(seal->indexOf('\n') + 1) ? &*account
                                                                                                        : nullptr;
}

/// What a file manager leaves in a folder that it has shown: hidden files, never a folder and never a user's data.
bool IsLitter(const QString& path) {
    return QFileInfo(path).fileName().startsWith('.') && KindAt(path) == PathKind::File;
}

/// Puts a user's folder back from the pending folder, and deletes the pending folder once nothing is left in it but
/// what the program itself put there and no account needs any more. The folder of an account that is there goes back
/// only with that account's seal, and anything else that may be someone's data (a folder of an account's name that
/// the program did not set aside for it, a folder renamed by hand) is left as it is for the laboratory, and told.
void FinishPendingFolder(const QString& programFolder, const QString& pending,
                         const std::vector<UserInfoRecord>& accounts) {
    QStringList held = QDir(pending).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    held.removeOne(kSealFile);
    const std::optional<QByteArray> seal = ReadOwnFile(pending + '/' + kSealFile, kMaxSealBytes);
    const UserInfoRecord* account = SealedAccount(pending, seal, accounts);
    const QString user = account ? account->name : SealedName(seal).value_or(QString());
    if (account && held.contains(user) && KindAt(pending + '/' + user) == PathKind::Folder) {
        const QString folder = GetUserFolderPath(programFolder, user);
        if (!MoveToFreePath(pending + '/' + user, folder))
            return Notify(
                QString("用户%1的目录保存在%2中,而%3已被占用,请由实验室确认后手动处理")
                    .arg(user, QDir::toNativeSeparators(pending + '/' + user), QDir::toNativeSeparators(folder)));
        held.removeOne(user);
    } else if (!account && !user.isEmpty() &&
               std::ranges::none_of(accounts, [&](const UserInfoRecord& other) { return other.HasName(user); })) {
        // The folder that the program set aside for an account that is gone: a registration cut short before its
        // account was stored, or a removal after it was deleted.
        held.removeOne(user);
    }
    QStringList kept;
    for (const QString& name : held)
        if (!IsLitter(pending + '/' + name))
            kept << name;
    if (kept.isEmpty()) {
        DeleteFolderTree(pending);
        return;
    }
    const QString where = QDir::toNativeSeparators(pending);
    if (account)
        Notify(QString("%1是本程序为用户%2移出的目录,其中的%3可能是该用户的数据,已原样保留,请由实验室确认后手动处理")
                   .arg(where, user, kept.join("、")));
    else
        Notify(QString("%1中的%2可能是用户的数据,本程序不能确认它是自己留下的,已原样保留,请由实验室确认后手动处理")
                   .arg(where, kept.join("、")));
}

/// Builds the new user's folder inside the pending folder: the database, its spare copy and the recordings' folder.
bool MakeUserFolder(const QString& programFolder, const QString& draft, const QString& user,
                    const QString& databasePassword) {
    const QString database = draft + '/' + user + ".mdb";
    const auto fail = [&](const QString& text) {
        Notify(text);
        return false;
    };
    if (!QDir().mkdir(draft) || !QDir().mkdir(draft + "/Video"))
        return fail(QString("无法创建用户目录:%1").arg(GetUserFolderPath(programFolder, user)));
    if (!CreateUserDatabase(programFolder, database, databasePassword) ||
        !QFile::copy(database, draft + '/' + kSpareDatabase))
        return fail(QString("无法创建用户数据库:%1").arg(GetUserDatabasePath(programFolder, user)));
    return true;
}

/// Why removal leaves the user's folder alone; empty when it is a real folder directly in "Database", or missing.
QString FolderRefusal(const QString& programFolder, const QString& user) {
    const QString folder = GetUserFolderPath(programFolder, user);
    if (!UserInfoRecord::IsUsableName(user) || !FitsBytes(user, UserInfoRecord::kMaxNameBytes))
        return QString("用户名%1不能用作目录名").arg(user);
    switch (KindAt(folder)) {
    case PathKind::Nothing:
        return {};
    case PathKind::Folder:
        break;
    default:
        return OwnFolderRefusal(folder);
    }
    const QFileInfo real(QFileInfo(folder).canonicalFilePath());
    if (real.fileName() != user || real.path() != QFileInfo(UsersFolder(programFolder)).canonicalFilePath())
        return QString("目录%1不在%2中").arg(QDir::toNativeSeparators(folder), UsersFolder(programFolder));
    return {};
}

}  // namespace

QString GetUserFolderPath(const QString& programFolder, const QString& user) {
    return UsersFolder(programFolder) + '/' + user;
}

QString GetUserDatabasePath(const QString& programFolder, const QString& user) {
    return GetUserFolderPath(programFolder, user) + '/' + user + ".mdb";
}

QString ProgramNameRefusal(const QString& user) {
    const QString spare = QFileInfo(kSpareDatabase).completeBaseName();
    if (user.compare(spare, Qt::CaseInsensitive) != 0 && !user.startsWith(kProgramPrefix, Qt::CaseInsensitive))
        return {};
    return QString("用户名“%1”已被程序占用:程序用这个名称命名自己的文件或目录,请换一个用户名").arg(user);
}

QString LookalikeNameRefusal(const QString& user, const QString& account) {
    return QString("用户名“%1”与已注册的用户名“%2”看起来一样(%3),在登录列表中无法区分,请换一个用户名")
        .arg(user, account, LookalikeDetail(user, account));
}

bool RegisterUser(const QString& programFolder, CUserInfoTable& accounts, const QString& typed, const QString& password,
                  const QString& databasePassword, const AccountStepHook& step) {
    const QString user = UserInfoRecord::NormalName(typed);
    if (const QString refusal = ProgramNameRefusal(user); !refusal.isEmpty()) {
        Notify(refusal);
        return false;
    }
    if (!FitsBytes(user, UserInfoRecord::kMaxNameBytes)) {
        Notify(QString("用户名过长:最多%1个英文字符或%2个汉字")
                   .arg(UserInfoRecord::kMaxNameBytes)
                   .arg(UserInfoRecord::kMaxNameBytes / 2));
        return false;
    }
    if (const QString refusal = NameFormRefusal(user, "用户名"); !refusal.isEmpty()) {
        Notify(refusal);
        return false;
    }
    if (!UserInfoRecord::IsUsableName(user)) {
        Notify(QString("用户名%1不能用作目录名").arg(user));
        return false;
    }
    // Nothing is written beside accounts that could not be read: the shared database is also the new user's
    // template, and was refused for a reason that holds for that too.
    const auto listed = accounts.ListUsers();
    if (!listed) {
        if (!accounts.GetOpenFailure().isEmpty())
            Notify(accounts.GetOpenFailure());
        return false;
    }
    if (const UserInfoRecord* namesake = FindNamesake(*listed, user)) {
        Notify(namesake->HasName(user) ? QString("该用户名已被注册") : LookalikeNameRefusal(user, namesake->name));
        return false;
    }
    if (!QFile::exists(GetSharedDatabasePath(programFolder))) {
        Notify("Ravenfold.mdb不存在!");
        return false;
    }
    const QString users = UsersFolder(programFolder);
    if (!IsDirectoryPath(users) && !QDir().mkdir(users)) {
        Notify(QString("无法创建用户目录:%1").arg(users));
        return false;
    }
    // Whatever stands there was not made for this account: the data of an earlier user of the name, whose removal
    // was cut short, or a link to someone else's folder.
    const QString folder = GetUserFolderPath(programFolder, user);
    if (KindAt(folder) != PathKind::Nothing) {
        Notify(
            QString("%1已存在,但不属于任何用户,不能用此名注册,以免其中的数据归新用户所有。请由实验室确认后删除或移走它,"
                    "或从备份中恢复该用户")
                .arg(QDir::toNativeSeparators(folder)));
        return false;
    }

    UserInfoRecord account;
    try {
        account = UserInfoRecord::Make(user, password);
    } catch (const DbError& error) {
        Notify(error.Text);
        return false;
    }
    const QString pending = MakePendingFolder(programFolder);
    if (pending.isEmpty()) {
        Notify(QString("无法创建用户目录:%1").arg(folder));
        return false;
    }
    // Sealed before anything goes in, so that the next start knows whatever a kill leaves there for the program's.
    if (!WriteSeal(pending, account)) {
        Notify(QString("无法创建用户目录:%1").arg(folder));
        DeleteFolderTree(pending);
        return false;
    }
    const QString draft = pending + '/' + user;
    if (!MakeUserFolder(programFolder, draft, user, databasePassword)) {
        DeleteFolderTree(pending);
        return false;
    }
    if (step)
        step(AccountStep::FolderMade);
    if (!accounts.AddUser(account)) {
        DeleteFolderTree(pending);
        return false;
    }
    if (step)
        step(AccountStep::AccountAdded);
    if (!MoveToFreePath(draft, folder)) {
        Notify(QString("无法创建用户目录:%1").arg(folder));
        accounts.DeleteUser(user);
        DeleteFolderTree(pending);
        return false;
    }
    DeleteFolderTree(pending);
    return true;
}

bool RemoveUser(const QString& programFolder, CUserInfoTable& accounts, const QString& user,
                const AccountStepHook& step) {
    if (const QString refusal = FolderRefusal(programFolder, user); !refusal.isEmpty()) {
        Notify(refusal + ",注销未进行,没有删除任何文件", kRemoval);
        return false;
    }
    const QString folder = GetUserFolderPath(programFolder, user);
    const std::optional<UserInfoRecord> account = accounts.FindUser(user);
    if (KindAt(folder) == PathKind::Nothing || !account)
        return accounts.DeleteUser(user);

    // Out of its place before the account goes, so that no later account of the name finds it there.
    const QString pending = MakePendingFolder(programFolder);
    const QString aside = pending + '/' + user;
    if (pending.isEmpty() || !WriteSeal(pending, *account) || !MoveToFreePath(folder, aside)) {
        Notify(QString("无法删除目录%1,注销未进行").arg(QDir::toNativeSeparators(folder)), kRemoval);
        if (!pending.isEmpty())
            DeleteFolderTree(pending);
        return false;
    }
    if (step)
        step(AccountStep::FolderMovedAside);
    if (!accounts.DeleteUser(user)) {
        // Should it stay aside, the next start puts it back, since the account is there.
        if (MoveToFreePath(aside, folder))
            DeleteFolderTree(pending);
        return false;
    }
    if (step)
        step(AccountStep::AccountDeleted);
    if (!DeleteFolderTree(pending))
        Notify(QString("目录%1未能完全删除,请手动删除").arg(QDir::toNativeSeparators(pending)), kRemoval);
    return true;
}

void FinishInterruptedAccountChanges(const QString& programFolder, const std::vector<UserInfoRecord>& accounts) {
    const QDir users(UsersFolder(programFolder));
    for (const QString& name : users.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString path = users.filePath(name);
        if (IsPendingFolderName(name)) {
            FinishPendingFolder(programFolder, path, accounts);
            continue;
        }
        for (const QString& suffix : kOldDraftSuffixes)
            for (const QString& draft : {path + '/' + name + suffix, path + "/temp" + suffix})
                if (KindAt(draft) == PathKind::File || KindAt(draft) == PathKind::Link)
                    QFile::remove(draft);
    }
}
