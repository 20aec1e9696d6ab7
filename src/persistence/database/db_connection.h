#pragma once

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include <QDateTime>

#include "persistence/database/db_statement.h"

/// The connection to one encrypted database file. A finished transaction is on the disk, and a closed database is
/// that one file, so a copy of it is a backup.
class CDbConnection {
public:
    /// Opens an existing file, or one that `isNew`, made empty just now to be filled. If that fails the operator is
    /// told why, and every later operation fails.
    CDbConnection(const QString& path, const QString& password, bool isNew = false);

    bool IsOpen() const { return Handle != nullptr; }
    /// What the operator was told when the file did not open; empty when it did.
    const QString& GetOpenFailure() const { return OpenFailure; }
    /// The folder of the file.
    const QString& GetFolder() const { return Folder; }
    const QString& GetPath() const { return Path; }

    /// A copy of the database beside it that keeps a damaged value as it was found.
    struct DamageCopy {
        QString Path;  ///< Empty when no copy could be made.
        QDateTime Made;
        /// Whether it is the database as it is now. Otherwise it is the database as it was when it was made, which
        /// lacks whatever was stored since.
        bool IsNow = false;
    };
    /// For a reader that has found a damaged value in the file: a copy of the file beside it, under a name with the
    /// time, that holds the value as it was found. A value that a copy already holds, one of this run or an earlier
    /// one, is not copied again, so that the same damage found at every start or every reading does not fill the disk;
    /// that copy is named for what it is, the database of its own time. A copy that is no longer the file that was
    /// made (deleted, replaced or touched) never passes for the database of now. `query` selects the value by the
    /// row's key. Call it outside transactions or in one that has not written yet, so that the file holds no change of
    /// its own.
    DamageCopy KeepCopyOfDamage(const char* query, int key, QByteArrayView value);

    /// Does the work wholly or not at all, and returns which. The work gives up by throwing a DbError, whose text is
    /// then shown, or by returning false. `failure` is shown when the commit fails. Calls may nest; nothing is final
    /// before the outermost one has succeeded.
    template <class Work>
    bool Atomically(QStringView failure, Work work) {
        if constexpr (std::is_void_v<decltype(work())>)
            return RunTransaction(failure, [&] { return work(), true; });
        else
            return RunTransaction(failure, work);
    }

    /// Within Atomically: changes a value in memory together with the database, so that a rollback restores it too.
    /// The variable must outlive the outermost transaction.
    template <class Value>
    void Assign(Value& variable, Value value) {
        // The way back first: should there be no memory for it, the variable keeps what the database keeps.
        Undo.push_back([&variable, old = variable] { variable = old; });
        variable = std::move(value);
    }

    /// Prepares a statement on the table, whose later errors will bear the text `failure`. Throws DbError.
    DbStatement OpenTable(QStringView table, const char* sql, QStringView failure);
    /// Runs statements that have no parameters. Throws DbError.
    void Execute(const char* sql, QStringView failure = kProviderText);
    /// Attaches the database at the path under `name`, with the same key, once it and the files beside it are as
    /// this connection's own must be; from then on they are looked at before every statement as this file's are.
    /// Throws DbError.
    void Attach(const QString& path, const char* name);

private:
    void Open(const QString& path, bool isNew, const QString& password);
    /// Throws a DbError that names the file when a file beside the database that SQLite opens by the database's name
    /// is not a regular file that this process may read and write, so that no statement reaches through a link,
    /// blocks on a FIFO or fails with a text that names nothing. The database itself is checked when it is opened:
    /// SQLite holds it open from then on, and reaches only the files beside it by name.
    void CheckFiles() const;
    /// Writes the database as the running transaction sees it into that empty file, encrypted with the same key.
    bool BackUp(const QString& copy) const;
    bool HoldsValue(const QString& copy, const char* query, int key, QByteArrayView value) const;
    /// Rows this connection changed, and the count of other connections' commits, as SQLite keeps them.
    std::pair<int, int> CountWrites() const;
    bool RunTransaction(QStringView failure, const std::function<bool()>& work);
    void RollBack(bool outermost, std::size_t undoCount);
    bool IsTransactionLost() const;

    QString Path;
    QString Folder;
    QString OpenFailure;
    /// The attached databases.
    std::vector<QString> Attached;
    /// The paths of the files beside the database and the attached ones, encoded once: they are looked at before
    /// every statement.
    std::vector<QByteArray> BesidePaths;
    QByteArray Key;
    DamageCopy LastCopy;                 ///< The copy that this run made last.
    std::pair<int, int> LastCopyWrites;  ///< CountWrites when it was made.
    /// The device, node, size and times of LastCopy's file right after it was made.
    std::array<qint64, 7> LastCopyIdentity{};
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> Handle;
    int Depth = 0;  ///< How many calls of Atomically are running.
    std::vector<std::function<void()>> Undo;
};
