#include "workspace/recordings.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "support/printers.h"
#include "support/test_workspace.h"
#include "video/video_recorder.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const QDate kDay(2026, 3, 9);
constexpr auto kKilledName = "Video/2026/03/09/实验一_killed.avi";

/// Records a trial in a child process that is killed while it records, as a crash or a power cut would end it.
void RecordAndGetKilled(const QString& userFolder) {
    const pid_t child = fork();
    if (child == 0) {
        CTrackRecord trial("对照组-动物 9");
        trial.TrackName = "killed";
        trial.VideoRecord = true;
        trial.FrameRate = 15;
        CVideoRecorder recorder([](const QString&) { return qint64{-1}; });
        recorder.StartTrackRecording(trial, {userFolder, "实验一", {64, 48}}, kDay);
        for (int frame = 0; frame < 30; ++frame)
            recorder.WriteRecordedFrame(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(frame)), frame / 15.0f, kDay);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

void WriteFile(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4);
}

}  // namespace

TEST(Recordings, ThoseThatNoTrialNamesAreToldAndARenamedOneIsFoundByItsTrials) {
    TestWorkspace space;
    AddNineCellArena(space.StartExperiment(), "通道1");
    const QString video = space.Folder.UserFolder + "/Video/2026/03/";
    // Two trials shared a recording and were stored under its first name; a kill came between its move to the
    // final name and the store of that name. A third trial's recording is where its row says.
    const QString first = video + "09/实验一_对照组-动物 1-1.avi",
                  moved = video + "10/实验一_对照组-动物 1-1_对照组-动物 2-1.avi";
    const QString kept = video + "09/实验一_对照组-动物 3-1.avi";
    const std::pair<int, QString> trials[] = {{1, first}, {2, first}, {3, kept}};
    for (const auto& [animal, name] : trials) {
        CTrackRecord& trial =
            space.AddTestedTrial(QString("对照组-动物 %1").arg(animal), 1, "通道1", RoamingTrack(50, 25));
        trial.VideoRecord = true;
        trial.VideoRecordFileName = name;
        ASSERT_TRUE(space->StoreTrial(trial));
    }
    WriteFile(moved);
    WriteFile(kept);
    // Also a recording of the same first name that a later test made, which the trials' rename cannot be.
    WriteFile(video + "08/实验一_对照组-动物 1-1_对照组-动物 2-1.avi");
    RecordAndGetKilled(space.Folder.UserFolder);
    ASSERT_TRUE(QFile::exists(space.Folder.UserFolder + '/' + kKilledName));

    const RecordingCheck check = CheckRecordings(space->DbConnection, space.Folder.UserFolder);
    EXPECT_THAT(check.Found, ElementsAre("Video/2026/03/10/实验一_对照组-动物 1-1_对照组-动物 2-1.avi"));
    EXPECT_THAT(check.Unnamed, ElementsAre("Video/2026/03/08/实验一_对照组-动物 1-1_对照组-动物 2-1.avi", kKilledName));
    const QStringList told = TellRecordingCheck(check);
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains(QDir::toNativeSeparators(kKilledName))) << told[1];

    // The trials now name the file where it is, and it is found only once.
    const RecordingCheck again = CheckRecordings(space.Reopen().DbConnection, space.Folder.UserFolder);
    EXPECT_THAT(again.Found, IsEmpty());
    EXPECT_EQ(again.Unnamed, check.Unnamed);
    ASSERT_EQ(space->OpenExperiment(CExperimentFile::MarkerPathIn(space.Folder.UserFolder)), OpenResult::Opened);
    for (const int animal : {1, 2})
        EXPECT_EQ(space->TrackStore.FindRecord(QString("对照组-动物 %1-1").arg(animal))->VideoRecordFileName, moved);
    EXPECT_EQ(space->TrackStore.FindRecord("对照组-动物 3-1")->VideoRecordFileName, kept);
}
