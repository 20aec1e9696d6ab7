#include "persistence/setup/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QSaveFile>

#include <sodium.h>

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
/// The settings hold one short line; anything much larger is not the file that this program wrote.
constexpr qint64 kMaxSettingsBytes = 4096;

QString SettingsPath(const QString& programFolder) {
    return programFolder + "/Ravenfold.ini";
}

bool HoldsDatabase(const QString& programFolder) {
    return QFile::exists(GetSharedDatabasePath(programFolder)) ||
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
    if (QString refusal = OwnFileRefusal(path); !refusal.isEmpty())
        return refusal;
    for (const QString& left : {draftPath, draftPath + "-journal"})
        if (QString refusal = OwnFileRefusal(left); !refusal.isEmpty())
            return refusal;
    QFile::remove(draftPath + "-journal");
    QFile::remove(draftPath);
    // Made new, so that nothing that appeared at the name meanwhile is written through.
    if (QFile draft(draftPath); !draft.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return "cannot create " + draftPath;

    const auto fill = [&] {
        CDbConnection draft(draftPath, password);
        return draft.IsOpen() && draft.Atomically(kProviderText, [&] { draft.Execute(kSchema); });
    };
    if (fill() && KindAt(draftPath) == PathKind::File && KindAt(path) == PathKind::Nothing &&
        QFile::rename(draftPath, path))
        return std::nullopt;
    QFile::remove(draftPath);
    return "cannot create " + path;
}

/// Deletes the accounts of a copy of the shared database, overwriting what they were.
bool ClearAccounts(const QString& path, const QString& password) {
    CDbConnection copy(path, password);
    if (!copy.IsOpen())
        return false;
    try {
        // The copy is thrown away if this fails, so it needs no journal file, which would hold the accounts again.
        copy.Execute("PRAGMA journal_mode = MEMORY; PRAGMA secure_delete = ON; DELETE FROM UserInfo");
        return true;
    } catch (const DbError& error) {
        Notify(error.Text);
        return false;
    }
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
    const QString draftPath = path + ".new";
    QFile::remove(draftPath);
    if (QFile::copy(GetSharedDatabasePath(programFolder), draftPath) && ClearAccounts(draftPath, password) &&
        QFile::rename(draftPath, path))
        return true;
    QFile::remove(draftPath);
    return false;
}

std::optional<QString> InitProgramFolder(const QString& programFolder) {
    if (!QDir().mkpath(programFolder))
        return "cannot create the folder " + programFolder;

    const QString settings = SettingsPath(programFolder);
    if (const QString refusal = OwnFileRefusal(settings, kMaxSettingsBytes); !refusal.isEmpty())
        return refusal;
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

    const QString database = GetSharedDatabasePath(programFolder);
    if (KindAt(database) == PathKind::File)
        return std::nullopt;
    return CreateDatabase(database, password);
}
