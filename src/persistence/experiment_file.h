#pragma once

#include <QString>

/// The .ravenfold file that the operator saves and opens. It only points to the experiment's row. Until the first
/// save, a file of the same form in the user's folder, the marker, keeps that pointer.
class CExperimentFile {
public:
    /// A new experiment has no file path yet.
    explicit CExperimentFile(const QString& userDataFolder, QString filePath = {})
        : FilePath(std::move(filePath)), MarkerPath(MarkerPathIn(userDataFolder)) {}

    static QString MarkerPathIn(const QString& userDataFolder) { return userDataFolder + "/temp.ravenfold"; }

    void SetFilePath(const QString& path) { FilePath = path; }
    /// Whether the file was written or read in this run.
    bool IsSaved() const { return Saved; }
    /// Whether the file path is the marker's.
    bool IsMarker() const;
    /// What Load found; 0, which no experiment has, for a file without an id.
    int GetExperimentId() const { return ExperimentId; }

    bool WriteMarker(int experimentId) const;
    /// Writes the file, and only then removes the marker, provided that it names this experiment.
    bool Save(int experimentId);
    /// False when the file cannot be read.
    bool Load();

private:
    QString FilePath;
    QString MarkerPath;
    bool Saved = false;
    int ExperimentId = -1;
};
