#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

/// A failed operation on its way from a table to CDbConnection::Atomically, which shows the text.
struct DbError {
    QString Text;
};

/// In place of an operation's own failure text: the database's description of the error is shown.
constexpr QStringView kProviderText;

/// The error for the connection's last failure.
DbError LastDbError(sqlite3* connection, QStringView failure);

/// One prepared statement. Values only ever reach the database as its parameters. Errors are thrown as DbError.
class DbStatement {
public:
    /// Takes over the statement. The text must outlive it.
    DbStatement(sqlite3_stmt* statement, QStringView failure);

    /// Binds the parameters in order. An empty optional is NULL, and an enum its number.
    template <class... Values>
    void Bind(const Values&... values) {
        (BindNext(values), ...);
    }

    /// Runs it up to its next row; false when there is none.
    bool Next();
    int GetChangedRows() const;
    int GetNewKey() const;

    // The columns of the current row, counted from 0. NULL reads as the default, or as empty.
    bool IsNull(int column) const;
    int GetInt(int column, int byDefault = 0) const;
    float GetFloat(int column, float byDefault = 0) const;
    QString GetText(int column) const;
    /// Valid until the next row.
    QByteArrayView GetBytes(int column) const;

private:
    void BindNext(std::nullopt_t);
    void BindNext(int value);
    void BindNext(float value);
    void BindNext(const QString& value);
    void BindNext(const QByteArray& value);

    template <class Enum>
    requires std::is_enum_v<Enum>
    void BindNext(Enum value) { BindNext(static_cast<int>(value)); }

    template <class Value>
    void BindNext(const std::optional<Value>& value) {
        value ? BindNext(*value) : BindNext(std::nullopt);
    }

    void Check(int status) const;

    std::vector<QByteArray> BoundBytes;  ///< Shared with the caller's, and read by the database in place.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> Statement;
    QStringView Failure;
    int BoundCount = 0;
};

/// The parameter for a column that is written only under a condition.
template <class Value>
std::optional<Value> NullUnless(bool condition, const Value& value) {
    return condition ? std::optional(value) : std::nullopt;
}
