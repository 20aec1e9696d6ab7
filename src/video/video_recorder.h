#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDate>

#include "model/trial/track_record.h"
#include "video/avi_writer.h"

/// What a new recording is made from.
struct RecordingSetup {
    QString UserDataFolder;
    QString ExperimentName;
    cv::Size FrameSize;
};

/// The bytes that a process may still write into the folder's file system; negative when that cannot be told.
using FreeSpaceProbe = std::function<qint64(const QString& folder)>;
qint64 FreeSpaceOf(const QString& folder);

/// Records the camera while recorded trials run. Trials that overlap in time share one file,
/// `Video/yyyy/mm/dd/<experiment>_<trial>_<trial>.avi` in the user's folder, and no file is ever overwritten.
///
/// From the moment that a trial joins, its VideoRecordFileName says where the file is, so a trial that is stored
/// before the others end can be found in it even after a crash. The trials must outlive the recording.
///
/// A recording never fills its disk: the database beside it must still take the trials. It does not start with less
/// than kSafeMargin free, and it ends, whole and readable, when the free space falls below that.
class CVideoRecorder {
public:
    /// In bytes. Minutes of video, and far more than the trials that run meanwhile need in the database.
    static constexpr qint64 kSafeMargin = qint64{64} << 20;

    explicit CVideoRecorder(FreeSpaceProbe freeSpace = FreeSpaceOf) : FreeSpace(std::move(freeSpace)) {}

    /// Lets a trial with VideoRecord join the recording, or starts one at the trial's frame rate. If that fails the
    /// operator is told, and the trial loses VideoRecord.
    void StartTrackRecording(CTrackRecord& trial, const RecordingSetup& setup, QDate today = QDate::currentDate());

    /// Writes a frame taken at that second of the source's clock. Each second is padded to the frame rate, so that a
    /// slow camera does not play back too fast. At each new second the free space is looked at; when it has run low
    /// the file is finished as if its last trial had stopped, and the operator is told. Returns the trials whose
    /// VideoRecordFileName changed by that, for the caller to store.
    std::vector<CTrackRecord*> WriteRecordedFrame(const cv::Mat& frame, float elapsed,
                                                  QDate today = QDate::currentDate());

    /// The last trial to stop finishes the file and gives it its final name. Returns the trials whose
    /// VideoRecordFileName changed by that, for the caller to store.
    std::vector<CTrackRecord*> StopTrackRecording(const CTrackRecord& trial, QDate today = QDate::currentDate());

private:
    struct Member {
        CTrackRecord* Trial = nullptr;
        bool Finished = false;
    };

    bool OpenFile(QDate today);
    /// Whether the folder of the file is on a disk that is nearly full.
    bool IsSpaceLow(const QString& path) const;
    /// Closes the file, moves it to its final name, and lets the members go.
    std::vector<CTrackRecord*> Finish(QDate today);
    std::vector<CTrackRecord*> MoveToFinalName(QDate today);
    /// The path for the present members, without a counter or the extension.
    QString BasePath(QDate day) const;

    FreeSpaceProbe FreeSpace;
    RecordingSetup Setup;
    std::vector<Member> Members;  ///< In the order in which they joined.
    std::optional<CAviWriter> Writer;
    QString OpenedBasePath;
    QString FilePath;  ///< Where the present recording is.
    int Fps = 0;
    std::optional<int> CurrentSecond;
    int FramesInSecond = 0;
};
