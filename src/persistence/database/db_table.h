#pragma once

#include "base/notice.h"
#include "persistence/database/db_connection.h"
#include "persistence/formats/ini_file.h"

/// A column that holds INI text. The text travels between the column and memory only: it never touches the disk in
/// the clear.
struct IniColumn {
    /// Shown when its text is damaged.
    QStringView ReadFailure;
    /// Selects the column's value by the row's key.
    const char* Query;
    /// Whether the column may be NULL, for nothing stored, as its writer (or that of an earlier build) leaves it at
    /// times; otherwise every row has the text. No text that a writer writes is empty.
    bool MayBeNull = false;
};

/// The base of the table classes. An operation states its query and its failure text, and throws a DbError with that
/// text when it fails; its caller runs it within CDbConnection::Atomically. A row that is not there is no error.
class DbTable {
protected:
    DbTable(CDbConnection& connection, QStringView name) : Connection(connection), TableName(name) {}

    template <class... Values>
    DbStatement Select(QStringView failure, const char* sql, const Values&... values) const {
        DbStatement statement = Connection.OpenTable(TableName, sql, failure);
        statement.Bind(values...);
        return statement;
    }

    /// Whether there was a row to update or delete.
    template <class... Values>
    bool ChangeRows(QStringView failure, const char* sql, const Values&... values) {
        DbStatement statement = Select(failure, sql, values...);
        statement.Next();
        return statement.GetChangedRows() > 0;
    }

    /// Returns the new row's key.
    template <class... Values>
    int AddRow(QStringView failure, const char* sql, const Values&... values) {
        DbStatement statement = Select(failure, sql, values...);
        statement.Next();
        return statement.GetNewKey();
    }

    /// The bytes to bind to the column for that text.
    static QByteArray SaveFileToColumn(const CIniFile& text) { return text.ToText(); }

    /// Reads the text of the column `index` of the row, whose key is `key`, with `read`, a format reader. When the
    /// reader finds the text damaged, or the column is empty or NULL where the writer writes a text, `damaged` is set
    /// to the operator's message, which names a copy of the database that holds the text as it was found, made before
    /// anything can be written over it.
    template <class Read>
    auto ReadColumn(const IniColumn& column, int key, const DbStatement& row, int index, Read read,
                    QString& damaged) const {
        const QByteArrayView bytes = row.GetBytes(index);
        // A NULL that the writer leaves holds nothing, which its reader reads as nothing stored.
        const bool isNothing = column.MayBeNull && row.IsNull(index);
        bool isDamaged = bytes.isEmpty() && !isNothing;
        auto value = read(bytes, isNothing ? nullptr : &isDamaged);
        if (isDamaged)
            damaged = DescribeDamage(column, key, bytes);
        return value;
    }
    /// ReadColumn that shows its message at once and goes on with what the text holds.
    template <class Read>
    auto ReadColumn(const IniColumn& column, int key, const DbStatement& row, int index, Read read) const {
        QString damaged;
        auto value = ReadColumn(column, key, row, index, read, damaged);
        if (!damaged.isEmpty())
            Notify(damaged);
        return value;
    }

    CDbConnection& Connection;

private:
    QString DescribeDamage(const IniColumn& column, int key, QByteArrayView bytes) const;

    QStringView TableName;
};
