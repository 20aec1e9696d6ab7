#include "persistence/experiment_file.h"

#include <QFileInfo>

#include "persistence/formats/ini_file.h"

namespace {

constexpr std::string_view kSection = "Experiment";
constexpr std::string_view kIdKey = "Key";

bool WriteId(const QString& path, int experimentId) {
    CIniFile ini;
    ini.WriteInt(kSection, kIdKey, experimentId);
    return ini.Save(path);
}

std::optional<int> ReadId(const QString& path) {
    CIniFile ini;
    return ini.SetFile(path) ? std::optional(ini.GetInt(kSection, kIdKey)) : std::nullopt;
}

}  // namespace

bool CExperimentFile::IsMarker() const {
    const QString marker = QFileInfo(MarkerPath).canonicalFilePath();
    return !marker.isEmpty() && marker == QFileInfo(FilePath).canonicalFilePath();
}

bool CExperimentFile::WriteMarker(int experimentId) const {
    return WriteId(MarkerPath, experimentId);
}

bool CExperimentFile::Save(int experimentId) {
    if (!WriteId(FilePath, experimentId))
        return false;
    Saved = true;
    if (!IsMarker() && ReadId(MarkerPath) == experimentId)
        QFile::remove(MarkerPath);
    return true;
}

bool CExperimentFile::Load() {
    const std::optional<int> id = ReadId(FilePath);
    if (!id)
        return false;
    ExperimentId = *id;
    Saved = true;
    return true;
}
