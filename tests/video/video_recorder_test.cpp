#include "video/video_recorder.h"

#include <condition_variable>
#include <mutex>

#include <QDirIterator>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "base/thread_failure.h"
#include "support/notice_recorder.h"
#include "video/frame_queue.h"
#include "video/recorded_frames.h"
#include "video/tembrol.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const QDate kDay(2026, 3, 9);
constexpr int kGreyStep = 20;

CTrackRecord RecordedTrial(const QString& name) {
    CTrackRecord trial("甲-动物 1");
    trial.TrackName = name;
    trial.VideoRecord = true;
    trial.FrameRate = 4;
    return trial;
}

/// Holds the writer thread before each frame while it is shut.
class Gate {
public:
    void Shut() {
        const std::lock_guard lock(Lock);
        Open = false;
    }
    void Raise() {
        const std::lock_guard lock(Lock);
        Open = true;
        Changed.notify_all();
    }
    /// On the writer thread. A recorder that encodes on the caller's thread would wait here for good; after a while the
    /// gate gives way, so that such a recorder fails the test instead of hanging it.
    void Pass() {
        std::unique_lock lock(Lock);
        ++Held;
        Changed.notify_all();
        if (!Changed.wait_for(lock, std::chrono::seconds(5), [this] { return Open; }))
            Open = GaveWay = true;
        --Held;
    }
    /// Until the writer thread waits at the gate.
    void AwaitWriter() {
        std::unique_lock lock(Lock);
        Changed.wait(lock, [this] { return Held > 0 || GaveWay; });
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool Open = true;
    bool GaveWay = false;
    int Held = 0;
};

class VideoRecorder : public testing::Test {
protected:
    /// The frame's number is its grey value.
    void Write(int number, float elapsed) {
        Recorder.WriteRecordedFrame({Setup.FrameSize, CV_8UC3, cv::Scalar::all(number * kGreyStep)}, elapsed);
    }

    /// Waits for the writer thread, and returns the trials that got a final name meanwhile.
    std::vector<CTrackRecord*> Flushed() {
        const std::size_t before = Stored.size();
        Recorder.Flush();
        std::vector<CTrackRecord*> renamed;
        for (std::size_t file = before; file < Stored.size(); ++file)
            renamed.insert(renamed.end(), Stored[file].begin(), Stored[file].end());
        return renamed;
    }

    std::vector<CTrackRecord*> Stop(const CTrackRecord& trial, QDate day) {
        Recorder.StopTrackRecording(trial, day);
        return Flushed();
    }

    static std::vector<int> FrameNumbers(const QString& path) {
        std::vector<int> numbers;
        CTembrol reader(path);
        if (reader.StratCapture())
            for (cv::Mat frame; reader.GrabFrame(frame);)
                numbers.push_back(cvRound(cv::mean(frame)[1] / kGreyStep));
        return numbers;
    }

    QStringList Files() const {
        QStringList files;
        for (QDirIterator file(Folder.path(), QDir::Files, QDirIterator::Subdirectories); file.hasNext();)
            files << QDir(Folder.path()).relativeFilePath(file.next());
        files.sort();
        return files;
    }

    QTemporaryDir Folder;
    NoticeRecorder Notices;
    RecordingSetup Setup{Folder.path(), "旷场", {64, 48}};
    CTrackRecord A = RecordedTrial("A");
    CTrackRecord B = RecordedTrial("B");
    /// What the disk has left, as the recorder sees it.
    qint64 FreeBytes = CVideoRecorder::kSafeMargin;
    /// The trials of each file that got its final name, as they were given to be stored.
    std::vector<std::vector<CTrackRecord*>> Stored;
    bool StoreSucceeds = true;
    /// Whether every file that the trials named was there when they were stored.
    bool NamedFilesWereThere = true;
    Gate WriterGate;
    std::atomic<bool> AllHandedOver = false;
    /// Whether any frame was encoded before the last one had been handed over.
    std::atomic<bool> EncodedEarly = false;
    std::atomic<bool> EncoderThrows = false;
    std::atomic<bool> WritesFail = false;  ///< As on a disk that another program has filled.
    CVideoRecorder Recorder{[this](const QString&) { return FreeBytes; },
                            [this](const std::vector<CTrackRecord*>& renamed, const QString& fileName) {
                                NamedFilesWereThere = NamedFilesWereThere && QFile::exists(fileName);
                                for (CTrackRecord* trial : renamed)
                                    if (StoreSucceeds)
                                        trial->VideoRecordFileName = fileName;
                                Stored.push_back(renamed);
                                return StoreSucceeds;
                            },
                            [this](CAviWriter& file, const cv::Mat& frame) {
                                if (EncoderThrows)
                                    throw std::runtime_error("thrown by the encoder");
                                if (WritesFail)
                                    return;
                                WriterGate.Pass();
                                EncodedEarly = EncodedEarly || !AllHandedOver;
                                file.WriteFrame(frame);
                            }};
};

/// Frames at 4 a second: a slow stretch, one that comes early and is made up by the next, and a gap.
const float kIrregularTimes[] = {7.1f, 7.6f, 8.0f, 8.2f, 8.4f, 8.6f, 8.8f, 9.5f, 12.3f};
/// Frame k of the file stands for 7.1 s + k / 4, and the places that no frame took have the next one.
const std::vector<int> kIrregularFile = {1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

/// The time of each camera frame, at its last place in the file; the repeats before it have none.
std::vector<std::optional<double>> IrregularTimesByPlace() {
    std::vector<std::optional<double>> times(kIrregularFile.size());
    for (std::size_t place = 0; place < kIrregularFile.size(); ++place)
        if (place + 1 == kIrregularFile.size() || kIrregularFile[place + 1] != kIrregularFile[place])
            times[place] = kIrregularTimes[kIrregularFile[place] - 1];
    return times;
}

/// What the recording's frames text tells of each of its frames; empty without a text.
std::vector<std::optional<double>> ToldTimes(const QString& path) {
    std::vector<std::optional<double>> times;
    if (const std::optional<RecordedFrames> frames = RecordedFrames::Read(path)) {
        CTembrol reader(path);
        if (reader.StratCapture())
            for (cv::Mat frame; reader.GrabFrame(frame);)
                times.push_back(frames->TimeOf(std::ssize(times)));
    }
    return times;
}

TEST_F(VideoRecorder, PlaysInTheTimeItsFramesCoverFillingWithTheFrameThatComesNext) {
    Recorder.StartTrackRecording(A, Setup, kDay);
    int number = 0;
    for (const float elapsed : kIrregularTimes)
        Write(++number, elapsed);

    EXPECT_THAT(Stop(A, kDay), IsEmpty());
    EXPECT_EQ(A.VideoRecordFileName, Folder.filePath("Video/2026/03/09/旷场_A.avi"));
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), testing::ElementsAreArray(kIrregularFile));
    EXPECT_EQ(ToldTimes(A.VideoRecordFileName), IrregularTimesByPlace());
}

TEST_F(VideoRecorder, TakesFramesWhileTheDiskIsSlowAndWritesTheSameFile) {
    Recorder.StartTrackRecording(A, Setup, kDay);
    WriterGate.Shut();
    int number = 0;
    for (const float elapsed : kIrregularTimes)
        Write(++number, elapsed);
    Recorder.StopTrackRecording(A, kDay);
    AllHandedOver = true;
    WriterGate.Raise();

    EXPECT_THAT(Flushed(), IsEmpty());
    EXPECT_FALSE(EncodedEarly);
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), testing::ElementsAreArray(kIrregularFile));
    EXPECT_EQ(ToldTimes(A.VideoRecordFileName), IrregularTimesByPlace());
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(VideoRecorder, RepeatsAFrameRatherThanWaitWhenTheDiskFallsTooFarBehind) {
    A.FrameRate = 1;
    const int waiting = CVideoRecorder::kQueuedSeconds * A.FrameRate;
    Recorder.StartTrackRecording(A, Setup, kDay);
    WriterGate.Shut();
    Write(1, 0);
    WriterGate.AwaitWriter();
    // While the writer holds the first frame, as many as may wait find room, and three more do not.
    const int last = 1 + waiting + 3;
    // The frames' greys tell twelve numbers apart.
    for (int number = 2; number <= last; ++number)
        Write(number % 12, static_cast<float>(number - 1));
    Recorder.StopTrackRecording(A, kDay);
    WriterGate.Raise();

    EXPECT_THAT(Flushed(), IsEmpty());
    std::vector<int> expected;
    std::vector<std::optional<double>> told;
    for (int number = 1; number <= last; ++number) {
        expected.push_back(std::min(number, 1 + waiting) % 12);
        // A frame that is not in the file is not told; its place holds the one before.
        told.push_back(number <= 1 + waiting ? std::optional<double>(number - 1) : std::nullopt);
    }
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), testing::ElementsAreArray(expected));
    EXPECT_EQ(ToldTimes(A.VideoRecordFileName), told);
    EXPECT_THAT(Notices.Take(),
                ElementsAre("磁盘写入太慢,录像文件:旷场_A.avi 中有 3 帧未能录下,以前一帧代替。测试不受影响"));
}

TEST_F(VideoRecorder, TakesTheCamerasWholeBacklogAtOnceWithoutLosingAFrame) {
    // After a wait on the page's thread, every frame that the camera kept meanwhile comes in one go.
    A.FrameRate = 15;
    const int backlog = static_cast<int>(FrameQueue::kLongestBacklog.count()) * A.FrameRate;
    Recorder.StartTrackRecording(A, Setup, kDay);
    WriterGate.Shut();
    Write(0, 0);
    WriterGate.AwaitWriter();
    for (int number = 1; number <= backlog; ++number)
        Write(1, static_cast<float>(number) / static_cast<float>(A.FrameRate));
    Recorder.StopTrackRecording(A, kDay);
    WriterGate.Raise();

    EXPECT_THAT(Flushed(), IsEmpty());
    EXPECT_EQ(FrameNumbers(A.VideoRecordFileName).size(), static_cast<std::size_t>(backlog + 1));
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(VideoRecorder, SharesOneFileUntilTheLastTrialStops) {
    CTrackRecord unrecorded = RecordedTrial("C");
    unrecorded.VideoRecord = false;
    for (CTrackRecord* trial : {&A, &unrecorded, &B})
        Recorder.StartTrackRecording(*trial, Setup, kDay);
    Write(1, 0.1f);

    // A ends without points and runs once more, past the end of B.
    EXPECT_THAT(Stop(A, kDay), IsEmpty());
    EXPECT_THAT(Stop(unrecorded, kDay), IsEmpty());
    EXPECT_TRUE(QFile::exists(A.VideoRecordFileName));
    Recorder.StartTrackRecording(A, Setup, kDay);
    EXPECT_THAT(Stop(B, kDay), IsEmpty());
    Write(2, 0.2f);

    EXPECT_THAT(Stop(A, kDay.addDays(1)), ElementsAre(&A, &B));
    Write(3, 0.3f);
    EXPECT_TRUE(NamedFilesWereThere);
    EXPECT_THAT(Files(), ElementsAre("Video/2026/03/10/旷场_A_B.avi", "Video/2026/03/10/旷场_A_B.frames"));
    EXPECT_EQ(A.VideoRecordFileName, B.VideoRecordFileName);
    EXPECT_THAT(FrameNumbers(B.VideoRecordFileName), ElementsAre(1, 2));
    EXPECT_EQ(unrecorded.VideoRecordFileName, "");
}

TEST_F(VideoRecorder, OverwritesNothingAndStaysInItsFolder) {
    const QString longName(150, u'长');
    const std::vector<QStringList> recordings = {{"A"}, {"A", "B"}, {"A"}, {"A", "B"}, {"../../%d"}, {longName, "B"}};
    QStringList paths;
    for (const QStringList& names : recordings) {
        std::vector<CTrackRecord> trials;
        std::ranges::transform(names, std::back_inserter(trials), RecordedTrial);
        for (CTrackRecord& trial : trials)
            Recorder.StartTrackRecording(trial, Setup, kDay);
        Write(static_cast<int>(paths.size()), 0);
        for (const CTrackRecord& trial : trials)
            Stop(trial, kDay);
        paths << trials.front().VideoRecordFileName;
    }

    // Each with its frames text.
    EXPECT_EQ(Files().size(), 2 * paths.size());
    for (int recording = 0; recording < paths.size(); ++recording) {
        EXPECT_EQ(QFileInfo(paths[recording]).path(), Folder.filePath("Video/2026/03/09"));
        EXPECT_THAT(FrameNumbers(paths[recording]), ElementsAre(recording));
    }
}

TEST_F(VideoRecorder, NeverNamesAFileThatIsNotThere) {
    Recorder.StartTrackRecording(A, Setup, kDay);
    Write(1, 0);
    // A file stands where next year's folder would be.
    ASSERT_TRUE(QFile(Folder.filePath("Video/2027")).open(QIODevice::WriteOnly));
    EXPECT_THAT(Stop(A, kDay.addYears(1)), IsEmpty());
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), ElementsAre(1));

    Recorder.StartTrackRecording(B, Setup, kDay.addYears(1));
    Write(2, 0);
    EXPECT_THAT(Stop(B, kDay), IsEmpty());
    EXPECT_THAT(Notices.Take(),
                ElementsAre("无法创建录像文件,轨迹事件:B 将不录像。" + Folder.filePath("Video/2027") + "不是文件夹"));
    EXPECT_FALSE(B.VideoRecord);
    EXPECT_EQ(B.VideoRecordFileName, "");
    // A final name that cannot be stored goes, and the file keeps the first, which the trials and their rows have.
    StoreSucceeds = false;
    CTrackRecord c = RecordedTrial("C"), d = RecordedTrial("D");
    Recorder.StartTrackRecording(c, Setup, kDay);
    Recorder.StartTrackRecording(d, Setup, kDay);
    Write(3, 0);
    Stop(c, kDay);
    EXPECT_THAT(Stop(d, kDay), ElementsAre(&c, &d));
    EXPECT_TRUE(NamedFilesWereThere);
    const QString first = Folder.filePath("Video/2026/03/09/旷场_C.avi");
    EXPECT_EQ(c.VideoRecordFileName, first);
    EXPECT_EQ(d.VideoRecordFileName, first);
    EXPECT_THAT(FrameNumbers(first), ElementsAre(3));
    EXPECT_FALSE(QFile::exists(Folder.filePath("Video/2026/03/09/旷场_C_D.avi")));
}

TEST_F(VideoRecorder, NeverRecordsThroughALink) {
    const QTemporaryDir elsewhere;
    // A broken link at the name takes that name, as a file would; the next free one is used.
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Video/2026/03/09"));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("taken.avi"), Folder.filePath("Video/2026/03/09/旷场_A.avi")));
    Recorder.StartTrackRecording(A, Setup, kDay);
    Write(1, 0);
    EXPECT_THAT(Stop(A, kDay), IsEmpty());
    EXPECT_EQ(A.VideoRecordFileName, Folder.filePath("Video/2026/03/09/旷场_A(2).avi"));
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), ElementsAre(1));

    // A frames text left without its recording takes the name too, and stays as it is.
    const QString stale = Folder.filePath("Video/2026/03/09/旷场_A(3).frames");
    ASSERT_TRUE(QFile(stale).open(QIODevice::WriteOnly));
    Recorder.StartTrackRecording(A, Setup, kDay);
    Write(1, 0);
    EXPECT_THAT(Stop(A, kDay), IsEmpty());
    EXPECT_EQ(A.VideoRecordFileName, Folder.filePath("Video/2026/03/09/旷场_A(4).avi"));
    EXPECT_TRUE(RecordedFrames::Read(A.VideoRecordFileName));
    EXPECT_EQ(QFileInfo(stale).size(), 0);

    // A day's folder, or one above it, that links elsewhere is refused, at the start and at the final name.
    ASSERT_TRUE(QFile::link(elsewhere.path(), Folder.filePath("Video/2026/04")));
    Recorder.StartTrackRecording(B, Setup, kDay.addMonths(1));
    EXPECT_FALSE(B.VideoRecord);
    Recorder.StartTrackRecording(A, Setup, kDay);
    Write(2, 0);
    EXPECT_THAT(Stop(A, kDay.addMonths(1)), IsEmpty());
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), ElementsAre(2));
    EXPECT_TRUE(A.VideoRecordFileName.startsWith(Folder.filePath("Video/2026/03/09/"))) << A.VideoRecordFileName;
    EXPECT_THAT(Notices.Take(), ElementsAre("无法创建录像文件,轨迹事件:B 将不录像。" +
                                            Folder.filePath("Video/2026/04") + "是一个符号链接,不是文件夹"));
    EXPECT_THAT(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), IsEmpty());
}

TEST_F(VideoRecorder, EndsBeforeTheDiskIsFullAndStartsNoneOnAFullOne) {
    Recorder.StartTrackRecording(A, Setup, kDay);
    Recorder.StartTrackRecording(B, Setup, kDay);
    Write(1, 0.1f);
    Write(2, 0.6f);
    Write(3, 1.2f);
    FreeBytes = CVideoRecorder::kSafeMargin - 1;
    Write(4, 1.7f);
    // The next second finds the disk nearly full: the file ends with what the last check let through, under the
    // name that it would have had at the end, and the trials go on without it.
    Recorder.WriteRecordedFrame({Setup.FrameSize, CV_8UC3, cv::Scalar::all(0)}, 2.1f, kDay.addDays(1));
    EXPECT_THAT(Flushed(), ElementsAre(&A, &B));
    Write(5, 2.5f);
    const QString path = Folder.filePath("Video/2026/03/10/旷场_A_B.avi");
    EXPECT_THAT(Notices.Take(),
                ElementsAre("磁盘剩余空间不足,录像已停止,测试继续进行。录像文件:旷场_A_B.avi 保留了开头 1.8 秒"));
    EXPECT_THAT(Stop(A, kDay), IsEmpty());
    EXPECT_THAT(Stop(B, kDay), IsEmpty());
    EXPECT_TRUE(A.VideoRecord && B.VideoRecord);
    EXPECT_EQ(A.VideoRecordFileName, path);
    EXPECT_EQ(B.VideoRecordFileName, path);
    EXPECT_THAT(FrameNumbers(path), ElementsAre(1, 2, 2, 3, 3, 4, 4));

    // With the disk as it is, no recording starts.
    CTrackRecord late = RecordedTrial("C");
    Recorder.StartTrackRecording(late, Setup, kDay);
    Write(6, 3.0f);
    EXPECT_THAT(Notices.Take(), ElementsAre("磁盘剩余空间不足,轨迹事件:C 将不录像"));
    EXPECT_FALSE(late.VideoRecord);
    EXPECT_EQ(late.VideoRecordFileName, "");
    EXPECT_THAT(Files(), ElementsAre("Video/2026/03/10/旷场_A_B.avi", "Video/2026/03/10/旷场_A_B.frames"));

    // Once there is room again, recording works as before.
    FreeBytes = CVideoRecorder::kSafeMargin;
    late.VideoRecord = true;
    Recorder.StartTrackRecording(late, Setup, kDay);
    Write(7, 4.0f);
    Stop(late, kDay);
    EXPECT_THAT(FrameNumbers(late.VideoRecordFileName), ElementsAre(7));
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(VideoRecorder, TheFullDiskNoticeNamesTheFileAsItsTrialsHaveIt) {
    const std::pair<bool, QString> cases[] = {{true, "旷场_A_B.avi"}, {false, "旷场_A.avi"}};
    for (const auto& [stored, name] : cases) {
        SCOPED_TRACE(stored);
        QDir(Folder.filePath("Video")).removeRecursively();
        StoreSucceeds = stored;
        FreeBytes = CVideoRecorder::kSafeMargin;
        A.VideoRecord = B.VideoRecord = true;
        Recorder.StartTrackRecording(A, Setup, kDay);
        Recorder.StartTrackRecording(B, Setup, kDay);
        Write(1, 0);
        Write(2, 0.25f);
        FreeBytes = 0;
        Write(3, 1.0f);
        Flushed();
        EXPECT_THAT(Notices.Take(),
                    ElementsAre("磁盘剩余空间不足,录像已停止,测试继续进行。录像文件:" + name + " 保留了开头 0.5 秒"));
        EXPECT_EQ(QFileInfo(A.VideoRecordFileName).fileName(), name);
        EXPECT_EQ(B.VideoRecordFileName, A.VideoRecordFileName);
        // The recording and its frames text, under the one name.
        const QStringList files = Files();
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(QFileInfo(Folder.filePath(files[0])).fileName(), name);
        EXPECT_EQ(QFileInfo(Folder.filePath(files[1])).fileName(), QFileInfo(name).completeBaseName() + ".frames");
        Stop(A, kDay);
        Stop(B, kDay);
    }
}

TEST_F(VideoRecorder, HandsAnExceptionOnItsThreadToTheRunsEndingAndHoldsNothingUp) {
    std::mutex lock;
    std::vector<std::exception_ptr> failures;
    const ThreadFailureHandler before = SetThreadFailureHandler([&](std::exception_ptr failure) {
        const std::lock_guard guard(lock);
        failures.push_back(std::move(failure));
    });
    Recorder.StartTrackRecording(A, Setup, kDay);
    Write(1, 0.1f);
    EXPECT_THAT(Flushed(), IsEmpty());
    EncoderThrows = true;
    Write(2, 1.1f);
    // The ending stops the tests and waits for the recording, which must not wait for a thread that is gone.
    EXPECT_THAT(Flushed(), IsEmpty());
    Write(3, 2.2f);
    EXPECT_THAT(Stop(A, kDay.addDays(1)), IsEmpty());
    SetThreadFailureHandler(before);

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THROW(std::rethrow_exception(failures.front()), std::runtime_error);
    // The trial names the file as it was left, which holds what was written before.
    EXPECT_EQ(A.VideoRecordFileName, Folder.filePath("Video/2026/03/09/旷场_A.avi"));
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), ElementsAre(1));
}

TEST_F(VideoRecorder, SaysWhatIsKeptWhenTheDiskTakesNoMore) {
    // It fills before the once-a-second look sees it, and then when the file is finished; or before it begins.
    const std::pair<int, const char*> cases[] = {
        {2, "写入录像文件出错(磁盘可能已满),录像文件:旷场_A.avi 保留了开头 0.8 秒,已录下 3.0 秒。测试不受影响"},
        {0, "写入录像文件出错(磁盘可能已满),录像文件:旷场_A(2).avi 为空,没有保留任何录像,已录下 3.0 秒。测试不受影响"}};
    for (const auto& [written, told] : cases) {
        A.VideoRecord = true;
        Recorder.StartTrackRecording(A, Setup, kDay);
        const float times[] = {0.1f, 0.6f, 1.1f, 2.1f, 2.2f, 2.3f, 2.4f};
        for (int frame = 0; frame < std::ssize(times); ++frame) {
            Recorder.Flush();
            WritesFail = frame >= written;
            Write(frame + 1, times[frame]);
        }
        Stop(A, kDay);
        WritesFail = false;
        EXPECT_THAT(Notices.Take(), ElementsAre(told));
    }
}

TEST_F(VideoRecorder, TellsEachFrameAndArmingAsItGoesUnderEveryNameOfTheFile) {
    Setup.ArmTime = 7.05;
    Recorder.StartTrackRecording(A, Setup, kDay);
    Setup.ArmTime = 7.5;
    Recorder.StartTrackRecording(B, Setup, kDay);
    for (int number = 1; number <= 4; ++number)
        Write(number, kIrregularTimes[number - 1]);
    // What the writer has written is there as a kill would leave it, the file unfinished.
    Recorder.Flush();
    const QString first = A.VideoRecordFileName;
    std::optional<RecordedFrames> told = RecordedFrames::Read(first);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->TimeOf(0), double{7.1f});
    EXPECT_EQ(told->TimeOf(1), std::nullopt);
    EXPECT_EQ(told->TimeOf(5), double{8.2f});
    EXPECT_EQ(told->TimeOf(6), std::nullopt);
    EXPECT_EQ(told->ArmTimeOf("A"), 7.05);
    EXPECT_EQ(told->ArmTimeOf("B"), 7.5);
    EXPECT_EQ(told->ArmTimeOf("C"), std::nullopt);

    // The final name comes with its text, and the first goes with its own.
    Stop(A, kDay);
    EXPECT_THAT(Stop(B, kDay), ElementsAre(&A, &B));
    EXPECT_THAT(Files(), ElementsAre("Video/2026/03/09/旷场_A_B.avi", "Video/2026/03/09/旷场_A_B.frames"));
    told = RecordedFrames::Read(A.VideoRecordFileName);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->TimeOf(5), double{8.2f});
    EXPECT_EQ(told->ArmTimeOf("B"), 7.5);

    // A recording that has no text, or whose text is not one, tells nothing; a line cut off by a kill is not read.
    const QString framesPath = FramesFilePath(A.VideoRecordFileName);
    const std::pair<QByteArray, bool> texts[] = {
        {"", false}, {"ravenfold-frames 2 4\nframe 0 1\n", false}, {"frame 0 1\n", false}};
    for (const auto& [text, read] : texts) {
        QFile file(framesPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        EXPECT_EQ(RecordedFrames::Read(A.VideoRecordFileName).has_value(), read) << text.toStdString();
    }
    QFile file(framesPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(FramesFileHeader(4) + FrameLine(0, 1.5) + ArmLine(0.25, "对照组-动物 1-1") + "frame 1 2.");
    file.close();
    told = RecordedFrames::Read(A.VideoRecordFileName);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->TimeOf(0), 1.5);
    EXPECT_EQ(told->TimeOf(1), std::nullopt);
    EXPECT_EQ(told->ArmTimeOf("对照组-动物 1-1"), 0.25);
    ASSERT_TRUE(QFile::remove(framesPath));
    EXPECT_FALSE(RecordedFrames::Read(A.VideoRecordFileName));
}

}  // namespace
