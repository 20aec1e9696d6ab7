#pragma once

#include "persistence/database/db_connection.h"
#include "persistence/formats/ini_file.h"

/// A column that holds INI text.
struct IniColumn {
    QStringView StagingName;  ///< The file beside the database through which its text travels.
    QStringView SaveFailure;
    QStringView ReadFailure;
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
    QByteArray SaveFileToColumn(const IniColumn& column, const CIniFile& text) const;
    /// The text in the column's bytes; one without keys for an empty column.
    CIniFile LoadColumnToFile(const IniColumn& column, QByteArrayView bytes) const;

    CDbConnection& Connection;

private:
    QStringView TableName;
};
