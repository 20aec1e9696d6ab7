#pragma once

#include "detection/brenquist.h"
#include "persistence/experiment_file.h"
#include "persistence/platform_store.h"
#include "persistence/track_store.h"
#include "video/camera_manager.h"

/// How the run came by its experiment.
enum class ExperimentOrigin { None = 0, New = 1, Opened = 2 };

/// What the Save command has to store.
enum class ExperimentChange {
    Design = 0x01,  ///< A write of the experiment's own row failed at an edit.
    Platform = 0x08,
    Trials = 0x10,
};
Q_DECLARE_FLAGS(ExperimentChanges, ExperimentChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(ExperimentChanges)

enum class OpenResult {
    Opened,
    UnreadableFile,   ///< Not an experiment file, a folder, or nothing at all.
    OtherUser,        ///< The file names another user.
    ExperimentLost,   ///< The file's experiment is not in the database.
    OtherExperiment,  ///< The row of the file's id belongs to another experiment.
};
/// The parts of the experiment's row that the pages write at each edit.
enum class ExperimentPart { Name, Description, Groups, PlatformName };

/// Without its marker, no file leads to the experiment's trials after a crash before its first save.
enum class NewResult { Started, StartedWithoutMarker, Failed };

/// Everything that the pages of a logged-in user share, and the steps that several of them take. A step asks no
/// questions, returns whether it succeeded, and clears flags only if it did. What the database refused has been shown
/// to the operator by then.
class Workspace {
public:
    /// Opens the user's database. Works on the machine's cameras unless it is given another device.
    Workspace(QString userName, const QString& databasePath, const QString& databasePassword,
              std::unique_ptr<CameraDevice> camera = nullptr);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    /// Whether an experiment of this user was left unsaved: a marker that could be opened is in the user's folder, and
    /// the run that left it did not store everything (MarkExperimentStored).
    bool HasRecoveryMarker() const;
    /// Why the marker that stands in the user's folder cannot be read, naming it; empty when there is none, or when it
    /// can be read.
    QString GetMarkerRefusal() const;
    /// Starts an experiment and writes its marker. An earlier one that holds anything and that only its marker leads
    /// to gets its default file first, which replaces no other file; the operator is told where it is. Nothing changes
    /// when that file or the new row cannot be made; the operator has then been told why.
    /// Without a marker, *markerRefusal (when given) says why, naming the path.
    NewResult NewExperiment(QString* markerRefusal = nullptr);
    /// Loads an experiment with its platform, groups and trials; nothing changes on failure. If only the platform
    /// cannot be loaded, the experiment opens without it and without its trials, which stay stored. A file of another
    /// user, or of an experiment that another database holds, is refused. A file that is no experiment file leaves
    /// in *refusal (when given) why, if it was not even read.
    OpenResult OpenExperiment(const QString& path, QString* refusal = nullptr);

    // The steps below need an experiment.

    /// Where the experiment's file goes unless the operator chooses another place: "<name>_<time>.ravenfold" in the
    /// user's folder, or "<name>_<time> (2).ravenfold" and so on when a file of something else has that name.
    QString GetDefaultExperimentPath() const;
    /// Stores the platform, if there is one, the trials and the experiment's row, and then writes the file and removes
    /// the marker. The first save writes over what stands at the path, which the operator chose in the save dialog;
    /// a later one replaces only the experiment's own file. A platform that Validate refuses is not stored, but the
    /// rest is. After a failure or a refusal the flags and the marker stay, and the caller must say that the experiment
    /// is not saved; *refusal (when given) then says why the file was not written, if it got that far.
    bool SaveExperiment(const QString& path, QString* refusal = nullptr);

    /// Writes a part of the experiment's row as it is in memory. If that fails, the part stays pending: the Save
    /// command then knows that there is something to save, and SaveExperiment or StoreExperimentRow writes it.
    bool StoreExperimentPart(ExperimentPart part);
    /// Writes the whole row again, as one step; on success nothing of it is pending any more.
    bool StoreExperimentRow();
    /// As the run ends with an experiment that has no file of its own, whose row the operator saved and of which
    /// nothing is left unsaved: its marker stays, as the only way to it, but no longer tells of an unsaved experiment.
    /// Opening the experiment from its marker takes that back.
    void MarkExperimentStored();

    /// Whether the platform was edited since it was stored or loaded.
    bool HasPlatformChanges() const;
    void ForgetPlatformChanges();
    /// Adds or updates the platform and names it in the experiment. False without a platform, and for one that
    /// Validate refuses, which has then told the operator why.
    bool StorePlatform();
    /// Stores the platform under a new name and moves the experiment and its trials to it. Nothing changes on failure
    /// or refusal.
    bool StorePlatformAs(const QString& name);

    /// Stores a trial of the TrackStore that was tested or computed again. After a failure it keeps its points, and
    /// SaveExperiment tries again.
    bool StoreTrial(CTrackRecord& record);
    /// Stores every trial that has no row or whose last save failed, on the stored platform. False when there is none.
    bool StoreUnsavedTrials();
    bool DeleteTrialResult(const QString& trackName);

    // Each is destroyed before what it uses.
    const QString CurrentUserName;
    CDbConnection DbConnection;
    const QString UserDataFolder;
    CChannelChangeMap ChannelChangeMap;
    CExperimentResultTable ExperimentResultTable;
    std::optional<CExperiment> CurrentExperiment;
    std::optional<CExperimentFile> ExperimentFile;
    CExprGroupSet ExperimentGroups;
    std::unique_ptr<CPlatform> CurrentPlatform;
    CCameraManager CameraManager;
    std::unique_ptr<CBrenquist> AnimalDetector;  ///< The platform page makes one for each platform.
    CTrackStore TrackStore;
    CPlatformStore PlatformStore;

    ExperimentOrigin ExperimentMode = ExperimentOrigin::None;
    bool ExperimentStarted = false;  ///< A new experiment has its first trial, which locks the design.
    bool AnalysisRunning = false;    ///< At least one test runs.
    ExperimentChanges ExperimentModifiedFlags;
    PlatformChanges PlatformModifiedFlags;

private:
    /// What the experiment's file and marker hold.
    ExperimentPointer PointerTo(const CExperiment& experiment) const;
    /// The experiment that the file points to, with the checks that keep out files of other users and databases.
    std::optional<StoredExperiment> ReadExperiment(CExperimentFile& file, OpenResult& result, QString* refusal);
    bool KeepUnsavedExperiment();
    bool NamePlatformInExperiment();
    bool IsPlatformStored() const;
};
