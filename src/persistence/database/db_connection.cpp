#include "persistence/database/db_connection.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlcipher/sqlite3.h>

#include "base/notice.h"
#include "base/own_files.h"

namespace {

/// For a wrong key, or a file that is no database: the database cannot tell the two apart.
DbError KeyError(const QString& path) {
    return {QString("无法打开数据库%1:数据库只能用与其配套的Ravenfold.ini打开,请放回原来的Ravenfold.ini"
                    "(若已是原来的,则数据库已损坏)")
                .arg(path)};
}

/// How long a statement waits for another reader of the file, such as a backup tool, to finish before it fails.
constexpr int kBusyTimeoutMilliseconds = 5000;
/// How many of the latest copies of a damaged file are searched for a damaged value before another copy is made.
constexpr int kCopiesSearched = 3;

/// The files that SQLite keeps beside a database under the database's name: the rollback journal, which it makes at
/// each write and looks for at each read, and the log and shared index that it takes up whenever the log is there,
/// even in the rollback mode that this program uses. Temporary tables and sorts stay in memory (temp_store).
constexpr std::array<const char*, 3> kSuffixesBeside = {"-journal", "-wal", "-shm"};

/// Why this process may not read, or read and write, the regular file at the path; empty when it may or nothing is
/// there.
QString AccessRefusal(const QString& path, bool writing) {
    if (KindAt(path) != PathKind::File ||
        ::access(QFile::encodeName(path).constData(), writing ? R_OK | W_OK : R_OK) == 0)
        return {};
    return QString(writing ? "文件%1没有读写权限,本程序无法使用它;请恢复本程序对它的读写权限"
                           : "文件%1没有读取权限,本程序无法读取它;请恢复本程序对它的读取权限")
        .arg(QDir::toNativeSeparators(path));
}

/// Why SQLite may not be let at the database at the path with the files it keeps beside it, naming the file and what
/// is wrong with it; empty when it may. A journal reached through a link would be written wherever the link points:
/// as another user's database has the same key, that user's database would take it for its own and be rolled back
/// into a mix of the two.
QString DatabaseFilesRefusal(const QString& path, bool writing) {
    if (QString refusal = OwnFileRefusal(path); !refusal.isEmpty())
        return refusal;
    // Two names of one file are one database: what is written under one name is written under the other, and two
    // runs that each hold one name take turns in the same file as if each had it alone.
    if (struct stat status{}; ::lstat(QFile::encodeName(path).constData(), &status) == 0 && status.st_nlink > 1)
        return QString(
                   "数据库文件%1还有别的名字(硬链接),与另一处的文件是同一个文件,写入一处也就改了另一处,"
                   "本程序不使用它。用cp -al或rsync --link-dest做的这种副本不是备份;请删掉另一处的那个名字,"
                   "或把这个数据库复制成独立的文件替换它")
            .arg(QDir::toNativeSeparators(path));
    if (QString refusal = AccessRefusal(path, writing); !refusal.isEmpty())
        return refusal;
    for (const char* suffix : kSuffixesBeside) {
        const QString beside = path + suffix;
        QString misplaced = OwnFileRefusal(beside);
        // SQLite makes and removes these files itself, so a second name of one is never its own.
        if (struct stat status{};
            misplaced.isEmpty() && ::lstat(QFile::encodeName(beside).constData(), &status) == 0 && status.st_nlink > 1)
            misplaced = QString("%1还有别的名字(硬链接),是别处的文件").arg(QDir::toNativeSeparators(beside));
        if (!misplaced.isEmpty())
            return QString("%1。这是数据库%2的日志文件的位置,请将它移走")
                .arg(misplaced, QDir::toNativeSeparators(path));
        if (QString refusal = AccessRefusal(beside, writing); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

/// Why no journal can be made beside the database; empty when one can.
QString FolderRefusal(const QString& folder, const QString& path) {
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return {};
    return QString("文件夹%1没有写入权限,数据库%2需要在其中写日志文件;请恢复本程序对该文件夹的写入权限")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path));
}

/// Why the database cannot be in the folder: what stands there is no folder that this process may enter, so that the
/// database would look missing. Empty when it can. A link to a folder is the lab's to make, for the program folder on
/// another disk say; the login refuses one at a user's folder, which only the program makes.
QString FolderKindRefusal(const QString& folder, const QString& path) {
    const QFileInfo target(folder);
    if (KindAt(folder) != PathKind::Nothing && !target.isDir())
        return QString("%1,数据库%2应在这个文件夹中;请把原来的文件夹放回")
            .arg(OwnFolderRefusal(folder), QDir::toNativeSeparators(path));
    if (target.isDir() && ::access(QFile::encodeName(folder).constData(), X_OK) != 0)
        return QString("文件夹%1没有访问权限,本程序无法进入它打开数据库%2;请恢复本程序对该文件夹的读写权限")
            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path));
    return {};
}

/// The header with which an unencrypted SQLite database begins.
constexpr std::string_view kPlainHeader{"SQLite format 3\0", 16};
/// Every page of an encrypted database is this long, so its file is too.
constexpr qint64 kPageBytes = 1024;

/// Why the regular file at the path is no encrypted database, seen in its first page; empty when it may be one. An
/// encrypted page looks like random bytes, which are never all text; only the key can tell the rest.
QString ContentRefusal(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    const qint64 size = QFileInfo(path).size();
    if (size == 0)
        return QString("数据库文件%1是空的(0字节),其中没有任何数据,不是本程序的数据库;请从备份中放回该文件")
            .arg(native);
    // A regular file that this process may read, as DatabaseFilesRefusal has seen.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(kPageBytes);
    if (start.startsWith(QByteArrayView(kPlainHeader.data(), kPlainHeader.size())))
        return QString("文件%1是未加密的SQLite数据库,不是本程序的数据库;请从备份中放回本程序的数据库文件").arg(native);
    if (std::ranges::all_of(start, [](char byte) {
            const auto value = static_cast<unsigned char>(byte);
            return value >= 0x20 || value == '\t' || value == '\n' || value == '\r';
        }))
        return QString("文件%1是一个文本文件,不是数据库;请从备份中放回本程序的数据库文件").arg(native);
    if (size % kPageBytes != 0)
        return QString("数据库文件%1不是整数个数据库页(有%2字节),已损坏或不是本程序的数据库;请从备份中放回该文件")
            .arg(native)
            .arg(size);
    return {};
}

/// For a database that another program holds open in a way that keeps this one out.
DbError BusyError(const QString& path) {
    return {QString("数据库文件%1正被另一个程序使用,本程序无法打开它;请关闭那个程序后再试")
                .arg(QDir::toNativeSeparators(path))};
}

/// Opens a database file for reading only, or gives null.
std::unique_ptr<sqlite3, int (*)(sqlite3*)> OpenForReading(const QString& path, const QByteArray& key) {
    if (!DatabaseFilesRefusal(path, false).isEmpty())
        return {nullptr, sqlite3_close};
    sqlite3* handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(handle, sqlite3_close);
    if (database && !key.isEmpty())
        sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    return database;
}

/// What tells one file from another and from itself after a change: device, node, size, modification and change
/// time; all zero when nothing is at the path.
std::array<qint64, 7> IdentityOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {static_cast<qint64>(status.st_dev),
            static_cast<qint64>(status.st_ino),
            status.st_size,
            status.st_mtim.tv_sec,
            status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec,
            status.st_ctim.tv_nsec};
}

constexpr auto kCopyTimeFormat = u"yyyyMMdd-HHmmss";

/// The copies of damage that the program made beside the database, the latest first, with the times that their names
/// give. Only names of the program's own form count, so that no file of the lab's is taken for one.
std::vector<std::pair<QString, QDateTime>> CopiesOfDamage(const QString& folder, const QFileInfo& database) {
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(database.completeBaseName()) + "-([0-9]{8}-[0-9]{6})(?:-([2-9]))?\\." +
        QRegularExpression::escape(database.suffix())));
    std::vector<std::tuple<QDateTime, int, QString>> found;
    for (const QString& name :
         QDir(folder).entryList({database.completeBaseName() + "-*." + database.suffix()}, QDir::Files | QDir::Hidden))
        if (const QRegularExpressionMatch match = form.match(name); match.hasMatch())
            if (const QDateTime time = QDateTime::fromString(match.captured(1), kCopyTimeFormat); time.isValid())
                found.emplace_back(time, match.captured(2).toInt(), folder + '/' + name);
    std::ranges::sort(found, std::greater());
    std::vector<std::pair<QString, QDateTime>> copies;
    for (const auto& [time, number, path] : found)
        copies.emplace_back(path, time);
    return copies;
}

}  // namespace

CDbConnection::CDbConnection(const QString& path, const QString& password, bool isNew)
    : Path(QFileInfo(path).absoluteFilePath()), Folder(QFileInfo(path).absolutePath()), Handle(nullptr, sqlite3_close) {
    for (const char* suffix : kSuffixesBeside)
        BesidePaths.push_back(QFile::encodeName(Path + suffix));
    try {
        Open(path, isNew, password);
    } catch (const DbError& error) {
        Handle.reset();
        OpenFailure = error.Text;
        Notify(error.Text);
    }
}

void CDbConnection::Open(const QString& path, bool isNew, const QString& password) {
    if (QString refusal = FolderKindRefusal(Folder, Path); !refusal.isEmpty())
        throw DbError{std::move(refusal)};
    // Opened without SQLITE_OPEN_CREATE: a missing database is never replaced by an empty one.
    if (KindAt(path) == PathKind::Nothing)
        throw DbError{QString("数据库文件%1不存在,未在其位置新建任何文件;请从备份中放回该文件").arg(path)};
    if (QString refusal = DatabaseFilesRefusal(Path, true); !refusal.isEmpty())
        throw DbError{std::move(refusal)};
    if (QString refusal = FolderRefusal(Folder, Path); !refusal.isEmpty())
        throw DbError{std::move(refusal)};
    if (QString refusal = isNew ? QString() : ContentRefusal(Path); !refusal.isEmpty())
        throw DbError{std::move(refusal)};
    sqlite3* handle = nullptr;
    const int status = sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &handle,
                                       SQLITE_OPEN_READWRITE, nullptr);
    Handle.reset(handle);
    if (status != SQLITE_OK)
        throw LastDbError(handle, kProviderText);
    sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);

    Key = password.toUtf8();
    if (!Key.isEmpty())
        sqlite3_key(handle, Key.constData(), static_cast<int>(Key.size()));
    const auto fail = [&] {
        const int code = sqlite3_errcode(handle);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return BusyError(path);
        return code == SQLITE_NOTADB ? KeyError(path) : LastDbError(handle, kProviderText);
    };
    // Only reading shows whether the password is right.
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw fail();
    // EXTRA is full sync, and also syncs the removal of the journal, without which a power cut could still take back
    // the last commit. Leaving the log mode that another program may have set needs the file to itself.
    if (sqlite3_exec(handle,
                     "PRAGMA journal_mode = DELETE;"
                     "PRAGMA synchronous = EXTRA;"
                     "PRAGMA temp_store = MEMORY;"
                     "PRAGMA foreign_keys = ON",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        throw fail();
}

CDbConnection::DamageCopy CDbConnection::KeepCopyOfDamage(const char* query, int key, QByteArrayView value) {
    const std::pair<int, int> writes = CountWrites();
    // The copy made last is the database of now while nothing was written since and it is still the file made.
    if (!LastCopy.Path.isEmpty() && writes == LastCopyWrites && IdentityOf(LastCopy.Path) == LastCopyIdentity)
        return LastCopy;
    const QFileInfo file(Path);
    const auto copies = CopiesOfDamage(Folder, file);
    for (const auto& [copy, made] : copies | std::views::take(kCopiesSearched))
        if (KindAt(copy) == PathKind::File && HoldsValue(copy, query, key, value))
            return {copy, made, false};

    const QDateTime now = QDateTime::currentDateTime();
    const QString stem = Folder + '/' + file.completeBaseName() + '-' + now.toString(kCopyTimeFormat);
    // A name that is taken is never overwritten.
    for (int number = 1; number < 10; ++number) {
        const QString copy = stem + (number > 1 ? '-' + QString::number(number) : QString()) + '.' + file.suffix();
        if (KindAt(copy) == PathKind::Nothing && QFile(copy).open(QIODevice::NewOnly) && BackUp(copy)) {
            LastCopy = {copy, QDateTime::fromString(now.toString(kCopyTimeFormat), kCopyTimeFormat), true};
            LastCopyWrites = writes;
            LastCopyIdentity = IdentityOf(copy);
            return LastCopy;
        }
    }
    return {};
}

std::pair<int, int> CDbConnection::CountWrites() const {
    if (!IsOpen())
        return {};
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(Handle.get(), "PRAGMA data_version", -1, &statement, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    const int others = statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    return {sqlite3_total_changes(Handle.get()), others};
}

// Through the open connection, not by copying the file: closing a second descriptor of the file would drop every lock
// that this process holds on it, the read lock of the running transaction too, and let another program write in the
// middle of the read.
bool CDbConnection::BackUp(const QString& copy) const {
    if (!DatabaseFilesRefusal(copy, true).isEmpty()) {
        QFile::remove(copy);
        return false;
    }
    sqlite3* handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(copy).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> target(handle, sqlite3_close);
    bool done = false;
    if (IsOpen() && target &&
        (Key.isEmpty() || sqlite3_key(handle, Key.constData(), static_cast<int>(Key.size())) == SQLITE_OK))
        if (sqlite3_backup* backup = sqlite3_backup_init(handle, "main", Handle.get(), "main")) {
            done = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            done = sqlite3_backup_finish(backup) == SQLITE_OK && done;
        }
    target.reset();
    if (!done)
        QFile::remove(copy);
    return done;
}

bool CDbConnection::HoldsValue(const QString& copy, const char* query, int key, QByteArrayView value) const {
    const auto database = OpenForReading(copy, Key);
    sqlite3_stmt* statement = nullptr;
    if (!database || sqlite3_prepare_v2(database.get(), query, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    sqlite3_bind_int(statement, 1, key);
    if (sqlite3_step(statement) != SQLITE_ROW)
        return false;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    return QByteArrayView(bytes, bytes ? sqlite3_column_bytes(statement, 0) : 0) == value;
}

void CDbConnection::CheckFiles() const {
    // Within a transaction SQLite looks for a journal at its first read and makes one at its first write, both soon
    // after the look that its BEGIN had.
    if (!IsOpen() || !sqlite3_get_autocommit(Handle.get()))
        return;
    // Mostly nothing is there, which one look each tells; the whole check runs only when something is.
    const bool anyBeside = std::ranges::any_of(BesidePaths, [](const QByteArray& beside) {
        struct stat status {};
        return ::lstat(beside.constData(), &status) == 0;
    });
    if (!anyBeside)
        return;
    if (QString refusal = DatabaseFilesRefusal(Path, true); !refusal.isEmpty())
        throw DbError{std::move(refusal)};
    for (const QString& attached : Attached)
        if (QString refusal = DatabaseFilesRefusal(attached, true); !refusal.isEmpty())
            throw DbError{std::move(refusal)};
}

void CDbConnection::Attach(const QString& path, const char* name) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // SQLite would take a journal beside it for the database's own and roll the database back with it.
    if (QString refusal = DatabaseFilesRefusal(absolute, true); !refusal.isEmpty())
        throw DbError{std::move(refusal)};
    DbStatement attach =
        OpenTable(u"", (QByteArray("ATTACH DATABASE ? AS ") + name + " KEY ?").constData(), kProviderText);
    attach.Bind(absolute, QString::fromUtf8(Key));
    attach.Next();
    Attached.push_back(absolute);
    for (const char* suffix : kSuffixesBeside)
        BesidePaths.push_back(QFile::encodeName(absolute + suffix));
}

DbStatement CDbConnection::OpenTable(QStringView table, const char* sql, QStringView failure) {
    CheckFiles();
    if (IsTransactionLost())
        throw LastDbError(Handle.get(), failure);
    sqlite3_stmt* statement = nullptr;
    if (!IsOpen())
        throw DbError{QString("数据库%1没有打开,无法读取表%2").arg(QDir::toNativeSeparators(Path), table)};
    if (sqlite3_prepare_v2(Handle.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
        throw DbError{QString("读取数据库%1中的表%2失败").arg(QDir::toNativeSeparators(Path), table)};
    return {statement, failure};
}

void CDbConnection::Execute(const char* sql, QStringView failure) {
    CheckFiles();
    if (!IsOpen() || IsTransactionLost() || sqlite3_exec(Handle.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw LastDbError(Handle.get(), failure);
}

bool CDbConnection::RunTransaction(QStringView failure, const std::function<bool()>& work) {
    const bool outermost = Depth == 0;
    try {
        // On a closed connection the work still runs, so that its first statement names the table it cannot read.
        if (IsOpen())
            Execute(outermost ? "BEGIN" : "SAVEPOINT step", failure);
        ++Depth;
        const auto leave = qScopeGuard([this] { --Depth; });
        auto rollBack = qScopeGuard([this, outermost, undoCount = Undo.size()] { RollBack(outermost, undoCount); });

        if (!work())
            return false;
        if (IsOpen())
            Execute(outermost ? "COMMIT" : "RELEASE step", failure);
        rollBack.dismiss();
        if (outermost)
            Undo.clear();
        return true;
    } catch (const DbError& error) {
        Notify(error.Text);
        return false;
    }
}

void CDbConnection::RollBack(bool outermost, std::size_t undoCount) {
    const auto run = [this](const char* sql) { return sqlite3_exec(Handle.get(), sql, nullptr, nullptr, nullptr); };
    if (IsOpen() && !IsTransactionLost() && (outermost || run("ROLLBACK TO step; RELEASE step") != SQLITE_OK))
        run("ROLLBACK");
    for (; Undo.size() > undoCount; Undo.pop_back())
        Undo.back()();
}

// On a full disk or an I/O error the database may roll the whole transaction back by itself. Any statement after
// that would be committed on its own.
bool CDbConnection::IsTransactionLost() const {
    return Depth > 0 && IsOpen() && sqlite3_get_autocommit(Handle.get()) != 0;
}
