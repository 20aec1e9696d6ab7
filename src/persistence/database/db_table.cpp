#include "persistence/database/db_table.h"

#include <QFile>

namespace {

/// A staging file, which exists for one transfer only. It starts from nothing, whatever a crash has left there.
class CTempIniFile {
public:
    CTempIniFile(const QString& folder, QStringView name) : File(folder + '/' + name.toString()) {}
    ~CTempIniFile() { File.remove(); }

    /// Writes the text and returns what the file then holds.
    QByteArray Transfer(QByteArrayView text, QStringView failure) {
        if (File.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered) &&
            File.write(text.data(), text.size()) == text.size() && File.seek(0)) {
            if (QByteArray staged = File.read(text.size()); staged.size() == text.size())
                return staged;
        }
        throw DbError{failure.isEmpty() ? File.errorString() : failure.toString()};
    }

private:
    QFile File;
};

}  // namespace

QByteArray DbTable::SaveFileToColumn(const IniColumn& column, const CIniFile& text) const {
    return CTempIniFile(Connection.GetFolder(), column.StagingName).Transfer(text.ToText(), column.SaveFailure);
}

CIniFile DbTable::LoadColumnToFile(const IniColumn& column, QByteArrayView bytes) const {
    if (bytes.isEmpty())
        return {};
    return CIniFile(CTempIniFile(Connection.GetFolder(), column.StagingName).Transfer(bytes, column.ReadFailure));
}
