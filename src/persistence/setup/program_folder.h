#pragma once

#include <optional>

#include <QString>

// The two files beside the program that everything else depends on: the shared database, which holds the accounts and
// is the template of every user's database, and the settings with the password of all those databases.

QString GetSharedDatabasePath(const QString& programFolder);

/// Empty when the settings are missing or hold none; no database opens with that. When the settings are there but are
/// not a small regular file reached by their own name, *refusal (when given) says so, naming the path.
QString ReadDatabasePassword(const QString& programFolder, QString* refusal = nullptr);

/// Makes a user's database at the path, which must be free: a copy of the shared database without its accounts, whose
/// password hashes are none of the user's business and never reach the file, not even for a moment. False when it
/// could not be made; then nothing of it is left.
bool CreateUserDatabase(const QString& programFolder, const QString& path, const QString& password);

/// Makes the folder and whichever of the two files it lacks; overwrites nothing. Returns what went wrong, if anything.
[[nodiscard]] std::optional<QString> InitProgramFolder(const QString& programFolder);
