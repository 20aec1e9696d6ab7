#pragma once

#include <QString>

// Each user has a folder "Database/<name>" in the program folder, with a database, a spare copy of the empty one, and
// the recordings.

QString GetUserFolderPath(const QString& programFolder, const QString& user);
QString GetUserDatabasePath(const QString& programFolder, const QString& user);

/// Makes whatever of the user's folder is missing, and overwrites nothing. The operator is told of a failure.
void CreateUserFolders(const QString& programFolder, const QString& user);
