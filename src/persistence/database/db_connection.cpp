#include "persistence/database/db_connection.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <sqlcipher/sqlite3.h>

#include "base/notice.h"

namespace {

/// For a wrong key, or a file that is no database: the database cannot tell the two apart.
DbError KeyError(const QString& path) {
    return {QString("无法打开数据库%1:数据库只能用与其配套的Ravenfold.ini打开,请放回原来的Ravenfold.ini"
                    "(若已是原来的,则数据库已损坏)")
                .arg(path)};
}

}  // namespace

CDbConnection::CDbConnection(const QString& path, const QString& password)
    : Folder(QFileInfo(path).absolutePath()), Handle(nullptr, sqlite3_close) {
    try {
        Open(path, password);
    } catch (const DbError& error) {
        Handle.reset();
        Notify(error.Text);
    }
}

void CDbConnection::Open(const QString& path, const QString& password) {
    sqlite3* handle = nullptr;
    const int status = sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &handle,
                                       SQLITE_OPEN_READWRITE, nullptr);
    Handle.reset(handle);
    if (status != SQLITE_OK)
        throw LastDbError(handle, kProviderText);

    if (const QByteArray key = password.toUtf8(); !key.isEmpty())
        sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    // Only reading shows whether the password is right.
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqlite3_errcode(handle) == SQLITE_NOTADB ? KeyError(path) : LastDbError(handle, kProviderText);
    // EXTRA is full sync, and also syncs the removal of the journal, without which a power cut could still take back
    // the last commit.
    Execute(
        "PRAGMA journal_mode = DELETE;"
        "PRAGMA synchronous = EXTRA;"
        "PRAGMA temp_store = MEMORY;"
        "PRAGMA foreign_keys = ON");
}

DbStatement CDbConnection::OpenTable(QStringView table, const char* sql, QStringView failure) {
    if (IsTransactionLost())
        throw LastDbError(Handle.get(), failure);
    sqlite3_stmt* statement = nullptr;
    if (!IsOpen() || sqlite3_prepare_v2(Handle.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
        throw DbError{QString("读取表%1失败").arg(table)};
    return {statement, failure};
}

void CDbConnection::Execute(const char* sql, QStringView failure) {
    if (!IsOpen() || IsTransactionLost() || sqlite3_exec(Handle.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw LastDbError(Handle.get(), failure);
}

bool CDbConnection::RunTransaction(QStringView failure, const std::function<bool()>& work) {
    const bool outermost = Depth == 0;
    try {
        // On a closed connection the work still runs, so that its first statement names the table it cannot read.
        if (IsOpen())
            Execute(outermost ? "BEGIN" : "SAVEPOINT step", failure);
        ++Depth;
        const auto leave = qScopeGuard([this] { --Depth; });
        auto rollBack = qScopeGuard([this, outermost, undoCount = Undo.size()] { RollBack(outermost, undoCount); });

        if (!work())
            return false;
        if (IsOpen())
            Execute(outermost ? "COMMIT" : "RELEASE step", failure);
        rollBack.dismiss();
        if (outermost)
            Undo.clear();
        return true;
    } catch (const DbError& error) {
        Notify(error.Text);
        return false;
    }
}

void CDbConnection::RollBack(bool outermost, std::size_t undoCount) {
    const auto run = [this](const char* sql) { return sqlite3_exec(Handle.get(), sql, nullptr, nullptr, nullptr); };
    if (IsOpen() && !IsTransactionLost() && (outermost || run("ROLLBACK TO step; RELEASE step") != SQLITE_OK))
        run("ROLLBACK");
    for (; Undo.size() > undoCount; Undo.pop_back())
        Undo.back()();
}

// On a full disk or an I/O error the database may roll the whole transaction back by itself. Any statement after
// that would be committed on its own.
bool CDbConnection::IsTransactionLost() const {
    return Depth > 0 && IsOpen() && sqlite3_get_autocommit(Handle.get()) != 0;
}
