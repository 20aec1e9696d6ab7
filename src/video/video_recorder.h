#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QDate>
#include <QFile>
#include <QObject>

#include "model/trial/track_record.h"
#include "video/avi_writer.h"
#include "video/frame_queue.h"

/// What a new recording is made from.
struct RecordingSetup {
    QString UserDataFolder;
    QString ExperimentName;
    cv::Size FrameSize;
    /// When the test of the trial that starts or joins the recording was armed, on the source's clock; it goes into
    /// the recording's frames text, so that a re-test arms where the live test did.
    std::optional<double> ArmTime;
};

/// The bytes that a process may still write into the folder's file system; negative when that cannot be told.
using FreeSpaceProbe = std::function<qint64(const QString& folder)>;
qint64 FreeSpaceOf(const QString& folder);

/// Gives each trial that shares a recording its final name, and stores it with them: with all of them, or, when that
/// fails, with none, which then keep the name they had.
using VideoNameStore = std::function<bool(const std::vector<CTrackRecord*>& renamed, const QString& fileName)>;
/// Encodes one frame into the file; the recorder's writer thread calls it.
using FrameEncoder = std::function<void(CAviWriter& file, const cv::Mat& frame)>;
void EncodeFrame(CAviWriter& file, const cv::Mat& frame);

/// Records the camera while recorded trials run. Trials that overlap in time share one file,
/// `Video/yyyy/mm/dd/<experiment>_<trial>_<trial>.avi` in the user's folder, and no file is ever overwritten.
///
/// The caller's thread only hands the frames over: a thread of the recorder's own encodes them, finishes the file and
/// gives it its final name, so that a slow disk never holds up the tests that run. From the moment that a trial joins,
/// its VideoRecordFileName says where the file is, so a trial that is stored before the others end can be found in it
/// even after a crash. At the end the file gets its final name beside the first one; the trials take the final name
/// on the caller's thread, and only once it is stored with them does the first name go. So a trial, stored or not,
/// never names a file that is not there. The trials must outlive the recording.
///
/// A recording never fills its disk: the database beside it must still take the trials. It does not start with less
/// than kSafeMargin free, and it ends, whole and readable, when the free space falls below that. Writes that fail
/// all the same (another program filled the disk meanwhile) leave no sign but a file that plays for less than was
/// written, so each finished file is measured, and the operator is told what it kept.
class CVideoRecorder {
public:
    /// In bytes. Minutes of video, and far more than the trials that run meanwhile need in the database.
    static constexpr qint64 kSafeMargin = qint64{64} << 20;
    /// How many seconds of frames may wait for the writer thread: after a wait on the caller's thread the camera's
    /// whole backlog comes at once, faster than it can be encoded, and four seconds more are for a slow disk. When the
    /// disk falls further behind, a frame is recorded as a copy of the last one that waits, so that the file keeps its
    /// length, and the operator is told.
    static constexpr int kQueuedSeconds = static_cast<int>(FrameQueue::kLongestBacklog.count()) + 4;

    explicit CVideoRecorder(FreeSpaceProbe freeSpace = FreeSpaceOf, VideoNameStore storeNames = {},
                            FrameEncoder encode = EncodeFrame);
    /// Writes the frames that wait and finishes the file. A final name that is not stored yet is left undone.
    ~CVideoRecorder();

    /// Lets a trial with VideoRecord join the recording, or starts one at the trial's frame rate. If that fails the
    /// operator is told, and the trial loses VideoRecord.
    void StartTrackRecording(CTrackRecord& trial, const RecordingSetup& setup, QDate today = QDate::currentDate());

    /// Hands over a frame taken at that second of the source's clock. The file plays at its frame rate in the time that
    /// its frames cover: where a camera is slow, or frames are missing, the frame that comes next is recorded as often
    /// as the rate needs. Its frames text (video/recorded_frames.h) tells which frame of the file is this one, and its
    /// time. At each new second the free space is looked at; when it has run low the file is finished as if its last
    /// trial had stopped, and the operator is told once it is.
    void WriteRecordedFrame(const cv::Mat& frame, double elapsed, QDate today = QDate::currentDate());

    /// The last trial to stop finishes the file, which then gets its final name.
    void StopTrackRecording(const CTrackRecord& trial, QDate today = QDate::currentDate());

    /// Waits until every frame that was handed over is written and every finished file is under its final name,
    /// stored with its trials. Otherwise that happens on the caller's thread as soon as it is free. An exception on
    /// the writer thread goes to the run's ending (base/thread_failure.h); from then on nothing is written or waited
    /// for, and each trial names its file as it was left.
    void Flush();

    /// Replaces how the frames are encoded, from the next one that the writer thread takes.
    void SetEncoder(FrameEncoder encode);

private:
    struct Member {
        CTrackRecord* Trial = nullptr;
        bool Finished = false;
    };
    /// One file, from its opening to its final name.
    struct Recording {
        Recording(const QString& path, cv::Size size, int fps)
            : Writer(path, size.width, size.height, fps), Path(path), Fps(fps) {}
        CAviWriter Writer;
        QString Path;  ///< Where it is while it is written, and what its trials are named.
        int Fps;
        /// Opened by the caller's thread before the first frame, written by the writer thread. Not open when it could
        /// not be made: the recording is then re-tested as one from before such texts.
        QFile Frames;
        // Set by the caller's thread before the writer thread finishes the file.
        std::vector<CTrackRecord*> Trials;
        QString FinalBase;   ///< Without a counter or the extension.
        QString UserFolder;  ///< Below which every folder on the way to the final name must be a real one.
        bool SpaceLow = false;
        int Replaced = 0;  ///< Frames recorded as copies because the disk fell behind.
        // Set by the writer thread.
        QString FinalPath;                  ///< Empty when the file keeps its first name.
        int Encoded = 0;                    ///< Frames given to the encoder.
        std::optional<double> KeptSeconds;  ///< What the finished file plays; nothing when it holds no frame.
    };
    struct Job {
        std::shared_ptr<Recording> File;
        cv::Mat Frame;  ///< Written `Copies` times.
        int Copies = 0;
        QByteArray Note;  ///< For the frames text, written before the frame.
        bool Finishes = false;
    };

    bool OpenFile(QDate today);
    /// Starts the file's frames text beside it, if it can.
    static void OpenFramesText(Recording& file);
    /// Whether the folder of the file is on a disk that is nearly full.
    bool IsSpaceLow(const QString& path) const;
    void HandOver(Job job);
    /// Lets the members go and has the writer thread finish the file.
    void Finish(QDate today, bool spaceLow);
    /// The path for the present members, without a counter or the extension.
    QString BasePath(QDate day) const;

    // On the writer thread.
    void RunWriter();
    void WriteJobs();
    void FinishFile(Recording& file);

    /// On the caller's thread: the trials take the final names of the files that are whole.
    void StoreFinalNames();

    FreeSpaceProbe FreeSpace;
    VideoNameStore StoreNames;
    FrameEncoder Encode;  ///< Guarded by QueueLock.

    RecordingSetup Setup;
    std::vector<Member> Members;  ///< In the order in which they joined.
    std::shared_ptr<Recording> Current;
    QString OpenedBasePath;
    int Fps = 0;
    std::optional<int> CurrentSecond;
    std::optional<float> FirstFrameTime;  ///< Of the file, on the source's clock.
    qint64 FramesWritten = 0;             ///< Into the file, copies included.

    /// Held while a free name is chosen and taken, which both threads do.
    std::mutex NamesLock;
    std::mutex QueueLock;
    std::condition_variable QueueChanged;
    std::deque<Job> Queue;
    bool WriterBusy = false;
    bool Stopping = false;
    /// The writer thread has handed an exception to the run's ending and takes no more work.
    bool Failed = false;
    std::vector<std::shared_ptr<Recording>> Whole;  ///< Finished by the writer thread, names not yet taken.
    QObject Receiver;  ///< Lives on the caller's thread, which it brings the finished files to.
    std::thread Writer;
};
