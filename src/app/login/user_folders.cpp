#include "app/login/user_folders.h"

#include <QDir>
#include <QFile>

#include "base/files.h"
#include "base/notice.h"
#include "persistence/setup/program_folder.h"

QString GetUserFolderPath(const QString& programFolder, const QString& user) {
    return programFolder + "/Database/" + user;
}

QString GetUserDatabasePath(const QString& programFolder, const QString& user) {
    return GetUserFolderPath(programFolder, user) + '/' + user + ".mdb";
}

std::optional<MadePaths> CreateUserFolders(const QString& programFolder, const QString& user,
                                           const QString& databasePassword) {
    if (!QFile::exists(GetSharedDatabasePath(programFolder))) {
        Notify("Ravenfold.mdb不存在!");
        return std::nullopt;
    }
    MadePaths made;
    const auto fail = [&](const QString& text) {
        Notify(text);
        RemoveMadePaths(made);
        return std::nullopt;
    };
    // One level at a time, so that each folder made is known.
    const QString folder = GetUserFolderPath(programFolder, user);
    for (const QString& path : {programFolder + "/Database", folder, folder + "/Video"}) {
        if (IsDirectoryPath(path))
            continue;
        if (!QDir().mkdir(path))
            return fail(QString("无法创建用户目录:%1").arg(path));
        made.push_back(path);
    }
    for (const QString& copy : {GetUserDatabasePath(programFolder, user), folder + "/temp.mdb"}) {
        if (QFile::exists(copy))
            continue;
        if (!CreateUserDatabase(programFolder, copy, databasePassword))
            return fail(QString("无法创建用户数据库:%1").arg(copy));
        made.push_back(copy);
    }
    return made;
}

void RemoveMadePaths(const MadePaths& made) {
    // A folder goes only if it is empty again.
    for (auto path = made.rbegin(); path != made.rend(); ++path)
        IsDirectoryPath(*path) ? QDir().rmdir(*path) : QFile::remove(*path);
}
