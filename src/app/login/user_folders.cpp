#include "app/login/user_folders.h"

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

void CreateUserFolders(const QString& programFolder, const QString& user) {
    const QString shared = GetSharedDatabasePath(programFolder);
    if (!QFile::exists(shared))
        return Notify("Ravenfold.mdb不存在!");

    const QString folder = GetUserFolderPath(programFolder, user);
    CreateDirectoryPath(folder + "/Video");
    for (const QString& copy : {GetUserDatabasePath(programFolder, user), folder + "/temp.mdb"})
        if (!QFile::exists(copy) && !QFile::copy(shared, copy))
            return Notify(QString("无法创建用户数据库:%1").arg(copy));
}
