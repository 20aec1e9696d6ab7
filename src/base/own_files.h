#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The program's own files (settings, databases, experiment files and markers, recordings, exports) are regular
// files reached by their own names. A FIFO would hang a read, a device or a huge file would fill memory, and a
// symbolic link would let a write land outside the user's folder. So every such path is looked at first, without
// following a link at its last part and without opening anything that could block.

/// The most that one of the program's small INI files may hold: a settings file (Ravenfold.ini, a user's View.ini), an
/// experiment file or the marker of an unsaved experiment. Each holds a few short lines (an experiment file under a
/// hundred bytes), and the rest is room for one edited by hand; anything larger is none of the program's files, and
/// is never read into memory.
constexpr qint64 kMaxSettingsBytes = 4096;

/// What stands at a path, seen without following a link at its last part.
enum class PathKind { Nothing, File, Folder, Link, Other };
PathKind KindAt(const QString& path);

/// Why the path cannot stand for one of the program's files, in Chinese and naming the path; empty when it can:
/// nothing is there, or a regular file of at most maxBytes (of any size when maxBytes is negative).
QString OwnFileRefusal(const QString& path, qint64 maxBytes = -1);

/// Why a file that the operator chose, which may lie anywhere and be reached through links, cannot be read as one:
/// empty for a regular file (or nothing there). Looked at without opening it, so that a FIFO cannot block.
QString ChosenFileRefusal(const QString& path);

/// Why the path cannot stand for one of the program's folders; empty when nothing or a real folder is there.
QString OwnFolderRefusal(const QString& path);

/// Reads a whole regular file of at most maxBytes (not negative), never through a link at its name and never waiting on
/// something that is not a regular file. Without a value, *refusal (when given) says why, naming the path.
std::optional<QByteArray> ReadOwnFile(const QString& path, qint64 maxBytes, QString* refusal = nullptr);
