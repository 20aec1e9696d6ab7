#pragma once

#include <optional>
#include <vector>

#include <QString>

// Each user has a folder "Database/<name>" in the program folder, with a database, a spare copy of the empty one, and
// the recordings.

QString GetUserFolderPath(const QString& programFolder, const QString& user);
QString GetUserDatabasePath(const QString& programFolder, const QString& user);

/// The folders and files that one call of CreateUserFolders made, in the order it made them.
using MadePaths = std::vector<QString>;

/// Makes whatever of the user's folder is missing, and overwrites nothing. On failure the operator is told, what was
/// made is removed again, and nothing is returned.
std::optional<MadePaths> CreateUserFolders(const QString& programFolder, const QString& user,
                                           const QString& databasePassword);
/// Removes what CreateUserFolders made, and nothing else.
void RemoveMadePaths(const MadePaths& made);
