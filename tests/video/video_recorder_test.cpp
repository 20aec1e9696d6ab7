#include "video/video_recorder.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "support/notice_recorder.h"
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

class VideoRecorder : public testing::Test {
protected:
    /// The frame's number is its grey value.
    void Write(int number, float elapsed) {
        Recorder.WriteRecordedFrame({Setup.FrameSize, CV_8UC3, cv::Scalar::all(number * kGreyStep)}, elapsed);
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
    CVideoRecorder Recorder{[this](const QString&) { return FreeBytes; }};
};

TEST_F(VideoRecorder, PadsEachSecondWithTheFirstFrameOfTheNext) {
    Recorder.StartTrackRecording(A, Setup, kDay);
    int number = 0;
    // A short second, one with a frame to spare, a short one, and a gap that is not filled.
    for (const float elapsed : {7.1f, 7.6f, 8.0f, 8.2f, 8.4f, 8.6f, 8.8f, 9.5f, 12.3f})
        Write(++number, elapsed);

    EXPECT_THAT(Recorder.StopTrackRecording(A, kDay), IsEmpty());
    EXPECT_EQ(A.VideoRecordFileName, Folder.filePath("Video/2026/03/09/旷场_A.avi"));
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), ElementsAre(1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9));
}

TEST_F(VideoRecorder, SharesOneFileUntilTheLastTrialStops) {
    CTrackRecord unrecorded = RecordedTrial("C");
    unrecorded.VideoRecord = false;
    for (CTrackRecord* trial : {&A, &unrecorded, &B})
        Recorder.StartTrackRecording(*trial, Setup, kDay);
    Write(1, 0.1f);

    // A ends without points and runs once more, past the end of B.
    EXPECT_THAT(Recorder.StopTrackRecording(A, kDay), IsEmpty());
    EXPECT_THAT(Recorder.StopTrackRecording(unrecorded, kDay), IsEmpty());
    EXPECT_TRUE(QFile::exists(A.VideoRecordFileName));
    Recorder.StartTrackRecording(A, Setup, kDay);
    EXPECT_THAT(Recorder.StopTrackRecording(B, kDay), IsEmpty());
    Write(2, 0.2f);

    EXPECT_THAT(Recorder.StopTrackRecording(A, kDay.addDays(1)), ElementsAre(&A, &B));
    Write(3, 0.3f);
    EXPECT_THAT(Files(), ElementsAre("Video/2026/03/10/旷场_A_B.avi"));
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
            Recorder.StopTrackRecording(trial, kDay);
        paths << trials.front().VideoRecordFileName;
    }

    EXPECT_EQ(Files().size(), paths.size());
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
    EXPECT_THAT(Recorder.StopTrackRecording(A, kDay.addYears(1)), IsEmpty());
    EXPECT_THAT(FrameNumbers(A.VideoRecordFileName), ElementsAre(1));

    Recorder.StartTrackRecording(B, Setup, kDay.addYears(1));
    Write(2, 0);
    EXPECT_THAT(Recorder.StopTrackRecording(B, kDay), IsEmpty());
    EXPECT_THAT(Notices.Take(), ElementsAre("无法创建录像文件,轨迹事件:B 将不录像"));
    EXPECT_FALSE(B.VideoRecord);
    EXPECT_EQ(B.VideoRecordFileName, "");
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
    EXPECT_THAT(Recorder.WriteRecordedFrame({Setup.FrameSize, CV_8UC3, cv::Scalar::all(0)}, 2.1f, kDay.addDays(1)),
                ElementsAre(&A, &B));
    Write(5, 2.5f);
    const QString path = Folder.filePath("Video/2026/03/10/旷场_A_B.avi");
    EXPECT_THAT(Notices.Take(), ElementsAre("磁盘剩余空间不足,录像已停止,测试继续进行,录像文件:旷场_A_B.avi"));
    EXPECT_THAT(Recorder.StopTrackRecording(A, kDay), IsEmpty());
    EXPECT_THAT(Recorder.StopTrackRecording(B, kDay), IsEmpty());
    EXPECT_TRUE(A.VideoRecord && B.VideoRecord);
    EXPECT_EQ(A.VideoRecordFileName, path);
    EXPECT_EQ(B.VideoRecordFileName, path);
    EXPECT_THAT(FrameNumbers(path), ElementsAre(1, 2, 3, 3, 3, 4));

    // With the disk as it is, no recording starts.
    CTrackRecord late = RecordedTrial("C");
    Recorder.StartTrackRecording(late, Setup, kDay);
    Write(6, 3.0f);
    EXPECT_THAT(Notices.Take(), ElementsAre("磁盘剩余空间不足,轨迹事件:C 将不录像"));
    EXPECT_FALSE(late.VideoRecord);
    EXPECT_EQ(late.VideoRecordFileName, "");
    EXPECT_THAT(Files(), ElementsAre("Video/2026/03/10/旷场_A_B.avi"));

    // Once there is room again, recording works as before.
    FreeBytes = CVideoRecorder::kSafeMargin;
    late.VideoRecord = true;
    Recorder.StartTrackRecording(late, Setup, kDay);
    Write(7, 4.0f);
    Recorder.StopTrackRecording(late, kDay);
    EXPECT_THAT(FrameNumbers(late.VideoRecordFileName), ElementsAre(7));
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

}  // namespace
