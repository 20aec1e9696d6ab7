#include "persistence/database/db_statement.h"

#include <QDir>
#include <QFile>

#include <sqlcipher/sqlite3.h>

DbError LastDbError(sqlite3* connection, QStringView failure) {
    // Nothing stored before is touched by a write that failed for want of space, and the operator can act on it.
    const int code = sqlite3_errcode(connection);
    if (code == SQLITE_FULL)
        return {QString("磁盘已满,%1").arg(failure.isEmpty() ? u"数据未能保存" : failure)};
    // Another program kept the file to itself for longer than a statement waits.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return {QString("%1数据库文件%2正被另一个程序使用;请关闭那个程序后再试")
                    .arg(failure.isEmpty() ? QString() : failure.toString() + u':',
                         QDir::toNativeSeparators(QFile::decodeName(sqlite3_db_filename(connection, "main"))))};
    return {failure.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(connection)) : failure.toString()};
}

DbStatement::DbStatement(sqlite3_stmt* statement, QStringView failure)
    : Statement(statement, sqlite3_finalize), Failure(failure) {}

bool DbStatement::Next() {
    const int status = sqlite3_step(Statement.get());
    if (status != SQLITE_ROW && status != SQLITE_DONE)
        Check(status);
    return status == SQLITE_ROW;
}

int DbStatement::GetChangedRows() const {
    return sqlite3_changes(sqlite3_db_handle(Statement.get()));
}

int DbStatement::GetNewKey() const {
    return static_cast<int>(sqlite3_last_insert_rowid(sqlite3_db_handle(Statement.get())));
}

bool DbStatement::IsNull(int column) const {
    return sqlite3_column_type(Statement.get(), column) == SQLITE_NULL;
}

int DbStatement::GetInt(int column, int byDefault) const {
    return IsNull(column) ? byDefault : sqlite3_column_int(Statement.get(), column);
}

float DbStatement::GetFloat(int column, float byDefault) const {
    return IsNull(column) ? byDefault : static_cast<float>(sqlite3_column_double(Statement.get(), column));
}

QString DbStatement::GetText(int column) const {
    return QString::fromUtf8(GetBytes(column));
}

QByteArrayView DbStatement::GetBytes(int column) const {
    // In this order: fetching the value may convert it, and so change its size.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(Statement.get(), column));
    return {bytes, bytes ? sqlite3_column_bytes(Statement.get(), column) : 0};
}

void DbStatement::BindNext(std::nullopt_t) {
    Check(sqlite3_bind_null(Statement.get(), ++BoundCount));
}

void DbStatement::BindNext(int value) {
    Check(sqlite3_bind_int(Statement.get(), ++BoundCount, value));
}

void DbStatement::BindNext(float value) {
    Check(sqlite3_bind_double(Statement.get(), ++BoundCount, value));
}

void DbStatement::BindNext(const QString& value) {
    const QByteArray& text = BoundBytes.emplace_back(value.toUtf8());
    Check(
        sqlite3_bind_text64(Statement.get(), ++BoundCount, text.constData(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void DbStatement::BindNext(const QByteArray& value) {
    const QByteArray& bytes = BoundBytes.emplace_back(value);
    Check(sqlite3_bind_blob64(Statement.get(), ++BoundCount, bytes.constData(), bytes.size(), SQLITE_STATIC));
}

void DbStatement::Check(int status) const {
    if (status != SQLITE_OK)
        throw LastDbError(sqlite3_db_handle(Statement.get()), Failure);
}
