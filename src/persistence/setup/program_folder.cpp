#include "persistence/setup/program_folder.h"

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>
#include <sqlcipher/sqlite3.h>

#include "base/notice.h"
#include "base/own_files.h"
#include "persistence/database/db_connection.h"
#include "persistence/formats/ini_file.h"

namespace {

constexpr const char* kSchema =
#include "schema.inc"
    ;

constexpr std::string_view kSection = "Database";
constexpr std::string_view kPasswordKey = "Password";
constexpr int kPasswordLetters = 12;
constexpr auto kAccountsTable = u"UserInfo";

QString SettingsPath(const QString& programFolder) {
    return programFolder + "/Ravenfold.ini";
}

/// What is wrong with the path as the place of one of the files that this tool makes, in the words of the tool; empty
/// for a regular file or nothing. Anything else there is no data, and nothing is written through it.
QString PlaceProblem(const QString& path, qint64 maxBytes = -1) {
    switch (KindAt(path)) {
    case PathKind::Nothing:
        return {};
    case PathKind::File:
        if (const qint64 size = QFileInfo(path).size(); maxBytes >= 0 && size > maxBytes)
            return QString("%1 has %2 bytes, more than this program writes there; it is not this program's file")
                .arg(path)
                .arg(size);
        return {};
    case PathKind::Link:
        return path + " is a symbolic link; nothing is written through a link";
    case PathKind::Folder:
        return path + " is a folder, not a file";
    case PathKind::Other:
        return path + " is a FIFO, a device or a socket, not a file";
    }
    return {};
}

bool HoldsDatabase(const QString& programFolder) {
    return KindAt(GetSharedDatabasePath(programFolder)) == PathKind::File ||
           QDirIterator(programFolder + "/Database", {"*.mdb"}, QDir::Files, QDirIterator::Subdirectories).hasNext();
}

bool WriteNewSettings(const QString& path) {
    if (sodium_init() < 0)
        return false;
    QString password;
    while (password.size() < kPasswordLetters)
        password += QChar(u'a' + randombytes_uniform('z' - 'a' + 1));
    CIniFile settings;
    settings.WriteString(kSection, kPasswordKey, password);

    // Closed to others before the password is in it.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
           file.write(settings.ToText()) > 0 && file.flush() && file.commit();
}

/// Built beside its place and renamed, so that an interrupted run leaves no database without tables. Only a draft left
/// by such a run is replaced; anything else at the draft's name (a link, a FIFO, a folder) is refused, and so is
/// anything at the database's name, which the rename would replace. Returns what went wrong, if anything.
std::optional<QString> CreateDatabase(const QString& path, const QString& password) {
    const QString draftPath = path + ".new";
    for (const QString& place : {path, draftPath, draftPath + "-journal"})
        if (QString problem = PlaceProblem(place); !problem.isEmpty())
            return problem;
    QFile::remove(draftPath + "-journal");
    QFile::remove(draftPath);
    // Made new, so that nothing that appeared at the name meanwhile is written through.
    if (QFile draft(draftPath); !draft.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return "cannot create " + draftPath;

    const auto fill = [&] {
        CDbConnection draft(draftPath, password, true);
        return draft.IsOpen() && draft.Atomically(kProviderText, [&] { draft.Execute(kSchema); });
    };
    if (fill() && KindAt(draftPath) == PathKind::File && KindAt(path) == PathKind::Nothing &&
        QFile::rename(draftPath, path))
        return std::nullopt;
    QFile::remove(draftPath);
    return "cannot create " + path;
}

/// What keeps the shared database that is there from being used with the password, in the words of the tool; nothing
/// when it opens as this program's, with its accounts.
std::optional<QString> SharedDatabaseProblem(const QString& path, const QString& password) {
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0)
        return path + " cannot be read and written by this user; give its permissions back (chmod u+rw)";
    if (QFileInfo(path).size() == 0)
        return path + " is empty: it holds no accounts and is not this program's database; restore it from a backup";
    // SQLite opens the files beside it by its name, and would roll the database back with a journal found there.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (QString problem = PlaceProblem(path + suffix); !problem.isEmpty())
            return problem;
    sqlite3* handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(handle, sqlite3_close);
    const QByteArray key = password.toUtf8();
    if (handle && sqlite3_key(handle, key.constData(), static_cast<int>(key.size())) == SQLITE_OK &&
        sqlite3_exec(handle, "SELECT count(*) FROM UserInfo", nullptr, nullptr, nullptr) == SQLITE_OK)
        return std::nullopt;
    if (!handle || sqlite3_errcode(handle) == SQLITE_NOTADB)
        return path +
               " does not open with the password in Ravenfold.ini: either it is damaged or not this program's "
               "database, or Ravenfold.ini is not the one that belongs to it; restore the two from one backup";
    return path + ": " + QString::fromUtf8(sqlite3_errmsg(handle));
}

/// The text as an SQL name.
QByteArray Quoted(const QString& name) {
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

/// Copies the schema and the rows of the shared database into the empty one over the connection, all but the
/// accounts, which thus are never written anywhere else.
void CopyAllButAccounts(CDbConnection& copy) {
    struct Entry {
        QString Type, Name;
        QByteArray Sql;
    };
    std::vector<Entry> entries;
    for (auto row = copy.OpenTable(u"sqlite_master",
                                   "SELECT type, name, sql FROM shared.sqlite_master WHERE sql IS NOT NULL AND "
                                   "name NOT LIKE 'sqlite^_%' ESCAPE '^' ORDER BY rowid",
                                   kProviderText);
         row.Next();)
        entries.push_back({row.GetText(0), row.GetText(1), row.GetBytes(2).toByteArray()});
    // The tables first, then their rows, and only then indexes and triggers, which would act on those rows.
    for (const Entry& table : entries)
        if (table.Type == u"table")
            copy.Execute(table.Sql.constData());
    for (const Entry& table : entries)
        if (table.Type == u"table" && table.Name.compare(kAccountsTable, Qt::CaseInsensitive) != 0)
            copy.Execute(
                ("INSERT INTO main." + Quoted(table.Name) + " SELECT * FROM shared." + Quoted(table.Name)).constData());
    // So that no key of a table with AUTOINCREMENT is given again.
    if (DbStatement sequences =
            copy.OpenTable(u"sqlite_master", "SELECT count(*) FROM shared.sqlite_master WHERE name = 'sqlite_sequence'",
                           kProviderText);
        sequences.Next() && sequences.GetInt(0) > 0)
        copy.Execute("INSERT INTO main.sqlite_sequence SELECT * FROM shared.sqlite_sequence");
    for (const Entry& other : entries)
        if (other.Type != u"table")
            copy.Execute(other.Sql.constData());
}

}  // namespace

QString GetSharedDatabasePath(const QString& programFolder) {
    return programFolder + "/Ravenfold.mdb";
}

QString ReadDatabasePassword(const QString& programFolder, QString* refusal) {
    const QString path = SettingsPath(programFolder);
    CIniFile settings;
    QString why;
    if (settings.SetFile(path, kMaxSettingsBytes, &why))
        return settings.GetString(kSection, kPasswordKey);
    if (refusal && KindAt(path) != PathKind::Nothing)
        *refusal = why;
    return {};
}

bool CreateUserDatabase(const QString& programFolder, const QString& path, const QString& password) {
    if (QFile file(path); !file.open(QIODevice::NewOnly))
        return false;
    const bool made = [&] {
        CDbConnection copy(path, password, true);
        if (!copy.IsOpen())
            return false;
        try {
            copy.Attach(GetSharedDatabasePath(programFolder), "shared");
        } catch (const DbError& error) {
            Notify(error.Text);
            return false;
        }
        return copy.Atomically(kProviderText, [&] { CopyAllButAccounts(copy); });
    }();
    if (!made) {
        QFile::remove(path);
        QFile::remove(path + "-journal");
    }
    return made;
}

std::optional<QString> InitProgramFolder(const QString& programFolder) {
    if (!QDir().mkpath(programFolder))
        return "cannot create the folder " + programFolder;

    const QString settings = SettingsPath(programFolder);
    const QString database = GetSharedDatabasePath(programFolder);
    if (QString problem = PlaceProblem(settings, kMaxSettingsBytes); !problem.isEmpty())
        return problem;
    // Before the settings are judged by the data beside them: what stands at the database's name may be no data.
    if (QString problem = PlaceProblem(database); !problem.isEmpty())
        return problem;
    // Only where nothing is: through a link, the password would land at whatever the link points to.
    if (KindAt(settings) == PathKind::Nothing) {
        if (HoldsDatabase(programFolder))
            return settings + " is missing, and a new password would not open the existing data; restore the file";
        if (!WriteNewSettings(settings))
            return "cannot write " + settings;
    }
    const QString password = ReadDatabasePassword(programFolder);
    if (password.isEmpty())
        return "cannot read a database password from " + settings;

    if (KindAt(database) == PathKind::File)
        return SharedDatabaseProblem(database, password);
    return CreateDatabase(database, password);
}
