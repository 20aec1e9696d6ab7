#include <QFileInfo>
#include <QProcess>

#include <gmock/gmock.h>

#include "app/ravenfold_application.h"
#include "support/notice_recorder.h"
#include "support/scene.h"
#include "support/stored_trial.h"
#include "support/test_workspace.h"

namespace {

struct FailingRun {
    const char* Hook;  ///< What the handler does in the middle of a frame.
    bool Stored;
    QString Message;      ///< The last one.
    int Earlier = 0;      ///< Notices before it.
    bool Camera = false;  ///< The test runs on a camera and is recorded; else on a file.
};

void PrintTo(const FailingRun& run, std::ostream* stream) {
    *stream << run.Hook;
}

class EscapedException : public testing::TestWithParam<FailingRun> {};

constexpr auto kTrial = "对照组-动物 1-1";

}  // namespace

TEST_P(EscapedException, EndsTheRunWithTheRunningTestStoredAsARefreshComputesIt) {
    NoticeRecorder notices;
    TestWorkspace lab;
    CPlatform& platform = lab.StartExperiment(1);
    CPlatformChannel& arena = AddNineCellArena(platform, "A");
    arena.LowThreshold = 0;
    arena.HighThreshold = 90;
    platform.VideoSourceType = GetParam().Camera ? VideoSource::Camera : VideoSource::File;
    platform.SetVideoFilePath(lab.Folder.UserFolder + "/circling.avi");
    // Through the cells and the interest zones, so that each second brings events.
    const Scene scene{.Animals = {{Circling({320, 240}, 150, 6), 50}}};
    ASSERT_TRUE(scene.WriteAvi(platform.GetVideoFilePath(), 10 * 25));
    ASSERT_TRUE(lab->StorePlatform());

    QProcess run;
    run.start(FAILING_RUN, {lab.Folder.Path, lab.Folder.UserName, lab.Folder.DatabasePath, GetParam().Hook});
    ASSERT_TRUE(run.waitForFinished(60'000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    // The status that a shell sees of a run that ended on a failure.
    EXPECT_EQ(run.exitCode(), 3) << run.readAllStandardError().toStdString();
    QStringList said = QString::fromUtf8(run.readAllStandardOutput()).split(QChar(0), Qt::SkipEmptyParts);
    ASSERT_EQ(said.size(), GetParam().Earlier + 1) << said.join('\n').toStdString();
    EXPECT_EQ(said.back(), GetParam().Message);

    const std::unique_ptr<Workspace> next = lab.OpenBeside();
    CTrackRecord* record = next->TrackStore.FindRecord(kTrial);
    ASSERT_EQ(record && record->Tested, GetParam().Stored);
    if (!GetParam().Stored)
        return;
    // A recording that the failure cut short is kept as it was left.
    EXPECT_EQ(record->VideoRecord && QFileInfo(record->VideoRecordFileName).size() > 0, GetParam().Camera);
    ASSERT_TRUE(next->TrackStore.LoadPoints(*record));
    EXPECT_GE(record->Points.GetCount(), 20);
    ExpectRefreshChangesNothing(*next->CurrentPlatform, {*record, *next->TrackStore.FindAnalysis(kTrial)});
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, EscapedException,
    testing::Values(
        FailingRun{"error", true, "程序出错,无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1"},
        FailingRun{"memory", true,
                   "内存不足,程序无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1"},
        FailingRun{"failed-store", false, "程序出错,无法继续运行,关闭此消息后将退出。\n未能保存的测试:对照组-动物 1-1"},
        // Its first store failed, and the failure ending stores it.
        FailingRun{"earlier-failed-store", true,
                   "程序出错,无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1", 2},
        // Then the end of the next test throws too.
        FailingRun{
            "second-exception", true,
            "程序出错,无法继续运行,关闭此消息后将退出。\n结束正在进行的测试时再次出错,除下列已保存的测试外,其余测试"
            "没有保存。\n已停止并保存的测试:对照组-动物 1-2、对照组-动物 1-1",
            2},
        FailingRun{"failing-message", true,
                   "程序出错,无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1"},
        // The program's own threads hand what they throw to the same ending.
        FailingRun{"recorder-thread", true,
                   "程序出错,无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1", 0, true},
        FailingRun{"camera-reader", true,
                   "内存不足,程序无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1", 0, true}));
