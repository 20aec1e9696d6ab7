/*
 * Writes and reads a small INI file that leads to one experiment's row by id, user name and
 * creation time. The operator's file and the marker in the user's folder have the same form and go
 * through the same WritePointer and ReadPointer. Save and Load change the object's state only
 * after the file was written or read, and Save removes the marker last, so a failed save leaves it
 * in place.
 */
#include "persistence/experiment_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/own_files.h"
#include "persistence/formats/ini_file.h"

namespace {

constexpr std::string_view kSection = "Experiment";
constexpr std::string_view kIdKey = "Key";
constexpr std::string_view kUserKey = "User";
constexpr std::string_view kTimeKey = "Time";
/// Only in a marker whose experiment was stored.
constexpr std::string_view kStoredKey = "Stored";

bool WritePointer(const QString& path, const ExperimentPointer& experiment, QString* refusal,
                  MarkerState state = MarkerState::Unsaved) {
    // Built afresh, so writing a marker as Unsaved over a Stored one also drops the Stored key,
    // which ReadPointer takes for Unsaved when it is missing.
    CIniFile ini;
    ini.WriteInt(kSection, kIdKey, experiment.Id);
    ini.WriteString(kSection, kUserKey, experiment.UserName);
    ini.WriteString(kSection, kTimeKey, experiment.Time);
    if (state == MarkerState::Stored)
        ini.WriteInt(kSection, kStoredKey, 1);
    return ini.Save(path, refusal);
}

/// Nothing for a file that cannot be read, or whose id is not a whole number that a row can have.
std::optional<ExperimentPointer> ReadPointer(const QString& path, QString* refusal = nullptr,
                                             MarkerState* state = nullptr) {
    CIniFile ini;
    if (!ini.SetFile(path, kMaxSettingsBytes, refusal))
        return std::nullopt;
    // Set before the id is checked, so *state may be filled although nothing is returned; it means
    // something only together with a pointer.
    if (state)
        *state = ini.GetString(kSection, kStoredKey) == "1" ? MarkerState::Stored : MarkerState::Unsaved;
    bool isNumber = false;
    // Text such as 12x fails toInt, as does a number too large for an int; a missing key reads as
    // empty text and fails too.
    const int id = ini.GetString(kSection, kIdKey).toInt(&isNumber);
    if (!isNumber || id <= 0)
        return std::nullopt;
    return ExperimentPointer{id, ini.GetString(kSection, kUserKey), ini.GetString(kSection, kTimeKey)};
}

}  // namespace

bool CExperimentFile::PointsTo(const QString& path, const ExperimentPointer& experiment) {
    const std::optional<ExperimentPointer> pointer = ReadPointer(path);
    return pointer && pointer->Id == experiment.Id &&
           (pointer->UserName.isEmpty() || pointer->UserName == experiment.UserName) &&
           (pointer->Time.isEmpty() || pointer->Time == experiment.Time);
}

bool CExperimentFile::IsMarker() const {
    // canonicalFilePath resolves links and is empty for a path that does not exist, so two missing
    // files are not taken for the same one.
    const QString marker = QFileInfo(MarkerPath).canonicalFilePath();
    return !marker.isEmpty() && marker == QFileInfo(FilePath).canonicalFilePath();
}

bool CExperimentFile::WriteMarker(const ExperimentPointer& experiment, QString* refusal, MarkerState state) const {
    return WritePointer(MarkerPath, experiment, refusal, state);
}

bool CExperimentFile::Save(const ExperimentPointer& experiment, QString* refusal, Overwrite overwrite) {
    // Anything else that stands there is left to what refuses it below.
    if (overwrite == Overwrite::OwnFileOnly && KindAt(FilePath) == PathKind::File && !PointsTo(FilePath, experiment)) {
        if (refusal)
            *refusal = QString("%1处已有别的文件,不能覆盖它").arg(QDir::toNativeSeparators(FilePath));
        return false;
    }
    if (!WritePointer(FilePath, experiment, refusal))
        return false;
    Saved = true;
    const std::optional<ExperimentPointer> marked = ReadPointer(MarkerPath);
    // When the operator saved onto the marker's own path, removing it would delete the file just
    // written. A marker with another id stays as well.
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

std::optional<ExperimentPointer> CExperimentFile::ReadMarker(const QString& userDataFolder, MarkerState* state,
                                                             QString* refusal) {
    return ReadPointer(MarkerPathIn(userDataFolder), refusal, state);
}
