#pragma once

#include <QString>

bool IsDirectoryPath(const QString& path);

/// Creates the folder with its parents. True only when this call made it.
bool CreateDirectoryPath(const QString& path);

/// Deletes the folder and all in it. Links are removed, never followed. True when nothing of it is left.
bool DeleteFolderTree(const QString& path);

/// Whether the text can stand as the name of one file or folder, here and on the drives that a laboratory
/// copies its data to.
bool IsUsableFileName(const QString& name);

/// Turns a name that the operator chose into the stem of a file name: unusable characters become "_", and it
/// is cut short enough to leave room for a time stamp or a counter and an extension.
QString SafeFileName(const QString& name);
