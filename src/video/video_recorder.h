#pragma once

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

/// Records the camera while recorded trials run. Trials that overlap in time share one file,
/// `Video/yyyy/mm/dd/<experiment>_<trial>_<trial>.avi` in the user's folder, and no file is ever overwritten.
///
/// From the moment that a trial joins, its VideoRecordFileName says where the file is, so a trial that is stored
/// before the others end can be found in it even after a crash. The trials must outlive the recording.
class CVideoRecorder {
public:
    /// Lets a trial with VideoRecord join the recording, or starts one at the trial's frame rate. If that fails the
    /// operator is told, and the trial loses VideoRecord.
    void StartTrackRecording(CTrackRecord& trial, const RecordingSetup& setup, QDate today = QDate::currentDate());

    /// Writes a frame taken at that second of the source's clock. Each second is padded to the frame rate, so that a
    /// slow camera does not play back too fast.
    void WriteRecordedFrame(const cv::Mat& frame, float elapsed);

    /// The last trial to stop finishes the file and gives it its final name. Returns the trials whose
    /// VideoRecordFileName changed by that, for the caller to store.
    std::vector<CTrackRecord*> StopTrackRecording(const CTrackRecord& trial, QDate today = QDate::currentDate());

private:
    struct Member {
        CTrackRecord* Trial = nullptr;
        bool Finished = false;
    };

    bool OpenFile(QDate today);
    std::vector<CTrackRecord*> MoveToFinalName(QDate today);
    /// The path for the present members, without a counter or the extension.
    QString BasePath(QDate day) const;

    RecordingSetup Setup;
    std::vector<Member> Members;  ///< In the order in which they joined.
    std::optional<CAviWriter> Writer;
    QString OpenedBasePath;
    QString TemporaryPath;
    int Fps = 0;
    std::optional<int> CurrentSecond;
    int FramesInSecond = 0;
};
