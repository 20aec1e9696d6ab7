#include "app/login/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/files.h"
#include "base/notice.h"
#include "base/own_files.h"
#include "base/text.h"
#include "persistence/setup/program_folder.h"

namespace {

/// The folders in "Database" where a user's folder waits while its account is added or deleted. Longer than any
/// account's name may be, so that no user's folder ever has such a name.
constexpr auto kPendingPrefix = ".ravenfold-pending-";
constexpr auto kPendingPattern = ".ravenfold-pending-XXXXXX";
static_assert(std::char_traits<char>::length(kPendingPattern) > UserInfoRecord::kMaxNameBytes);

/// The drafts of users' databases that earlier versions made beside them, each a whole copy of the shared database.
const QStringList kOldDraftSuffixes = {".mdb.new", ".mdb.new-journal"};

constexpr auto kRemoval = "注销用户";

QString UsersFolder(const QString& programFolder) {
    return programFolder + "/Database";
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

bool IsAccount(const std::vector<UserInfoRecord>& accounts, const QString& name) {
    return std::ranges::count(accounts, name, &UserInfoRecord::name) > 0;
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
    if (!CreateUserDatabase(programFolder, database, databasePassword) || !QFile::copy(database, draft + "/temp.mdb"))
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

bool RegisterUser(const QString& programFolder, CUserInfoTable& accounts, const QString& user, const QString& password,
                  const QString& databasePassword, const AccountStepHook& step) {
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

    const QString pending = MakePendingFolder(programFolder);
    if (pending.isEmpty()) {
        Notify(QString("无法创建用户目录:%1").arg(folder));
        return false;
    }
    const QString draft = pending + '/' + user;
    if (!MakeUserFolder(programFolder, draft, user, databasePassword)) {
        DeleteFolderTree(pending);
        return false;
    }
    if (step)
        step(AccountStep::FolderMade);
    if (!accounts.AddUser(user, password)) {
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
    QDir().rmdir(pending);
    return true;
}

bool RemoveUser(const QString& programFolder, CUserInfoTable& accounts, const QString& user,
                const AccountStepHook& step) {
    if (const QString refusal = FolderRefusal(programFolder, user); !refusal.isEmpty()) {
        Notify(refusal + ",注销未进行,没有删除任何文件", kRemoval);
        return false;
    }
    const QString folder = GetUserFolderPath(programFolder, user);
    if (KindAt(folder) == PathKind::Nothing)
        return accounts.DeleteUser(user);

    // Out of its place before the account goes, so that no later account of the name finds it there.
    const QString pending = MakePendingFolder(programFolder);
    const QString aside = pending + '/' + user;
    if (pending.isEmpty() || !MoveToFreePath(folder, aside)) {
        Notify(QString("无法删除目录%1,注销未进行").arg(QDir::toNativeSeparators(folder)), kRemoval);
        if (!pending.isEmpty())
            QDir().rmdir(pending);
        return false;
    }
    if (step)
        step(AccountStep::FolderMovedAside);
    if (!accounts.DeleteUser(user)) {
        // Should it stay aside, the next start puts it back, since the account is there.
        if (MoveToFreePath(aside, folder))
            QDir().rmdir(pending);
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
        if (!name.startsWith(kPendingPrefix)) {
            for (const QString& suffix : kOldDraftSuffixes)
                for (const QString& draft : {path + '/' + name + suffix, path + "/temp" + suffix})
                    if (KindAt(draft) == PathKind::File || KindAt(draft) == PathKind::Link)
                        QFile::remove(draft);
            continue;
        }
        // Holds the folder of one user, or nothing when it was cut short before that was made.
        const QStringList held =
            QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const QString user = held.size() == 1 ? held.front() : QString();
        if (user.isEmpty() || !IsAccount(accounts, user) || KindAt(path + '/' + user) != PathKind::Folder) {
            DeleteFolderTree(path);
        } else if (MoveToFreePath(path + '/' + user, GetUserFolderPath(programFolder, user))) {
            QDir().rmdir(path);
        } else {
            Notify(QString("用户%1的目录保存在%2中,而%3已被占用,请由实验室确认后手动处理")
                       .arg(user, QDir::toNativeSeparators(path + '/' + user),
                            QDir::toNativeSeparators(GetUserFolderPath(programFolder, user))));
        }
    }
}
