#pragma once

#include <list>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QSaveFile>
#include <QString>

enum class StorageResult {
    Success = 1,
    /// The path does not end in a name.
    NoName = -1,
    MissingStorage = -2,
    MissingStream = -4,
    /// Longer than 31 UTF-16 units.
    NameTooLong = -5,
    NameTaken = -6,
};

/// A storage, which holds further entries, or a stream of bytes.
struct DirectoryEntry {
    enum class Kind : quint8 { Storage = 1, Stream = 2, Root = 5 };

    QString Name;
    Kind Type = Kind::Storage;
    /// Null for the root.
    DirectoryEntry* Parent = nullptr;
    QByteArray Data;
};

/// Writes a compound file, the container of an .xls workbook: a tree of named storages and streams.
///
/// The content is collected in memory and reaches the disk in Close. Until that succeeds, a file already at the
/// path stays as it is; destroying the object without Close abandons the new file.
///
/// Paths inside the file are relative to the current storage and separated by "\". A leading "\" starts at the
/// root, "." is the current storage and ".." its parent. A call that fails changes nothing.
class CStorageFile {
public:
    CStorageFile();

    /// Starts an empty compound file, abandoning one that is not closed. False when the path cannot be written.
    [[nodiscard]] bool Create(const QString& path);

    /// Add a storage or an empty stream, and the storages that are missing on the way to it.
    StorageResult MakeDirectory(const QString& path);
    StorageResult MakeFile(const QString& path);

    StorageResult ChangeDirectory(const QString& path);

    /// Gives a stream its whole content.
    StorageResult WriteFile(const QString& path, QByteArray data);

    /// Puts the file in its place. True only when all of it was written.
    [[nodiscard]] bool Close();

private:
    void Clear();
    StorageResult AddEntry(const QString& path, DirectoryEntry::Kind type);
    DirectoryEntry* Insert(DirectoryEntry entry);
    DirectoryEntry* FindEntry(const QString& path);
    DirectoryEntry* Step(DirectoryEntry* from, const QString& name);
    DirectoryEntry* StartOf(const QString& path);
    QByteArray Assemble() const;

    std::optional<QSaveFile> File;
    /// In directory order: the root, then the others by the length of their names and by name.
    std::list<DirectoryEntry> Entries;
    DirectoryEntry* Current = nullptr;
    /// The streams in the order in which they were first written, which is their order in the file.
    std::vector<const DirectoryEntry*> Written;
};
