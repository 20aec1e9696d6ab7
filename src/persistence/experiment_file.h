#pragma once

#include <QString>

/// What an experiment file points to. The row id alone would find an experiment of the same id in any user's database,
/// so the file also names the user and the experiment's creation time; files of older versions leave both empty.
struct ExperimentPointer {
    int Id = 0;
    QString UserName;
    QString Time;  ///< As the experiment's row holds it.
};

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
    /// What Load found.
    const ExperimentPointer& GetPointer() const { return Pointer; }
    int GetExperimentId() const { return Pointer.Id; }

    bool WriteMarker(const ExperimentPointer& experiment) const;
    /// Writes the file, and only then removes the marker, provided that it names this experiment.
    bool Save(const ExperimentPointer& experiment);
    /// False, with nothing changed, when the file cannot be read or holds no experiment's id.
    bool Load();

private:
    QString FilePath;
    QString MarkerPath;
    bool Saved = false;
    ExperimentPointer Pointer{.Id = -1};
};
