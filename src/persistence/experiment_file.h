#pragma once

#include <optional>

#include <QString>

/// What an experiment file points to. The row id alone would find an experiment of the same id in any user's database,
/// so the file also names the user and the experiment's creation time; files of older versions leave both empty.
struct ExperimentPointer {
    int Id = 0;
    QString UserName;
    QString Time;  ///< As the experiment's row holds it.
};

/// Whether everything of the experiment that a marker names was stored when its run ended: its row was saved at the
/// operator's word, and nothing was left unsaved. Such a marker stays, as the only way to the experiment, but stands
/// for no experiment that was lost.
enum class MarkerState { Unsaved, Stored };

/// What a save may write over. A file that the operator chose in the save dialog, which asked before it let them
/// choose a file that exists, is theirs to replace; anywhere else only a file that points to the same experiment is.
enum class Overwrite { OwnFileOnly, Confirmed };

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

    // Only a regular file, reached by its own name and of at most kMaxSettingsBytes (an id of ten digits, a user name
    // of at most 24 bytes and a time of 14 digits are what Save writes), is read or written as an experiment
    // file or a marker: a FIFO would hang, a device fill memory, and a write through a link would replace the file it
    // points to. On failure *refusal (when given) says why, naming the path; it stays empty for a file that could be
    // read but holds no experiment's id.

    bool WriteMarker(const ExperimentPointer& experiment, QString* refusal = nullptr,
                     MarkerState state = MarkerState::Unsaved) const;
    /// Writes the file, and only then removes the marker, provided that it names this experiment. Unless the operator
    /// confirmed it, a file that is there already is replaced only when it points to this very experiment.
    bool Save(const ExperimentPointer& experiment, QString* refusal = nullptr,
              Overwrite overwrite = Overwrite::OwnFileOnly);
    /// False, with nothing changed, when the file cannot be read or holds no experiment's id.
    bool Load(QString* refusal = nullptr);
    /// What the marker in that folder holds, if it is one that Load would read; *state (when given) what it says of
    /// its experiment.
    static std::optional<ExperimentPointer> ReadMarker(const QString& userDataFolder, MarkerState* state = nullptr,
                                                       QString* refusal = nullptr);
    /// Whether the file names this experiment. One of an older version names no user or time.
    static bool PointsTo(const QString& path, const ExperimentPointer& experiment);

private:
    QString FilePath;
    QString MarkerPath;
    bool Saved = false;
    ExperimentPointer Pointer{.Id = -1};
};
