#include "persistence/experiment_file.h"

#include <QFile>
#include <QFileInfo>

#include "persistence/formats/ini_file.h"

namespace {

constexpr std::string_view kSection = "Experiment";
constexpr std::string_view kIdKey = "Key";
constexpr std::string_view kUserKey = "User";
constexpr std::string_view kTimeKey = "Time";

bool WritePointer(const QString& path, const ExperimentPointer& experiment, QString* refusal) {
    CIniFile ini;
    ini.WriteInt(kSection, kIdKey, experiment.Id);
    ini.WriteString(kSection, kUserKey, experiment.UserName);
    ini.WriteString(kSection, kTimeKey, experiment.Time);
    return ini.Save(path, refusal);
}

/// Nothing for a file that cannot be read, or whose id is not a whole number that a row can have.
std::optional<ExperimentPointer> ReadPointer(const QString& path, QString* refusal = nullptr) {
    CIniFile ini;
    if (!ini.SetFile(path, CExperimentFile::kMaxFileBytes, refusal))
        return std::nullopt;
    bool isNumber = false;
    const int id = ini.GetString(kSection, kIdKey).toInt(&isNumber);
    if (!isNumber || id <= 0)
        return std::nullopt;
    return ExperimentPointer{id, ini.GetString(kSection, kUserKey), ini.GetString(kSection, kTimeKey)};
}

}  // namespace

bool CExperimentFile::IsMarker() const {
    const QString marker = QFileInfo(MarkerPath).canonicalFilePath();
    return !marker.isEmpty() && marker == QFileInfo(FilePath).canonicalFilePath();
}

bool CExperimentFile::WriteMarker(const ExperimentPointer& experiment, QString* refusal) const {
    return WritePointer(MarkerPath, experiment, refusal);
}

bool CExperimentFile::Save(const ExperimentPointer& experiment, QString* refusal) {
    if (!WritePointer(FilePath, experiment, refusal))
        return false;
    Saved = true;
    const std::optional<ExperimentPointer> marked = ReadPointer(MarkerPath);
    if (!IsMarker() && marked && marked->Id == experiment.Id)
        QFile::remove(MarkerPath);
    return true;
}

bool CExperimentFile::Load(QString* refusal) {
    const std::optional<ExperimentPointer> pointer = ReadPointer(FilePath, refusal);
    if (!pointer)
        return false;
    Pointer = *pointer;
    Saved = true;
    return true;
}

std::optional<ExperimentPointer> CExperimentFile::ReadMarker(const QString& userDataFolder) {
    return ReadPointer(MarkerPathIn(userDataFolder));
}
