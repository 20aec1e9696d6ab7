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

/// The experiment that the failing run opens: one arena over a file through which the animal circles.
void PrepareLab(TestWorkspace& lab, bool camera) {
    CPlatform& platform = lab.StartExperiment(1);
    CPlatformChannel& arena = AddNineCellArena(platform, "A");
    arena.LowThreshold = 0;
    arena.HighThreshold = 90;
    platform.VideoSourceType = camera ? VideoSource::Camera : VideoSource::File;
    platform.SetVideoFilePath(lab.Folder.UserFolder + "/circling.avi");
    // Through the cells and the interest zones, so that each second brings events.
    const Scene scene{.Animals = {{Circling({320, 240}, 150, 6), 50}}};
    ASSERT_TRUE(scene.WriteAvi(platform.GetVideoFilePath(), 10 * 25));
    ASSERT_TRUE(lab->StorePlatform());
}

struct Ended {
    int Status = -1;
    QStringList Said;  ///< The notices, in order.
    QString Errors;
};

std::unique_ptr<QProcess> StartFailing(TestWorkspace& lab, const QString& hook) {
    auto run = std::make_unique<QProcess>();
    run->start(FAILING_RUN, {lab.Folder.Path, lab.Folder.UserName, lab.Folder.DatabasePath, hook});
    return run;
}

/// The status that a shell sees of a run that ended on a failure.
constexpr int kFailureStatus = 3;

/// Fails, and does not wait for ever, when the run does not end.
Ended Collect(QProcess& run) {
    if (!run.waitForFinished(90'000)) {
        run.kill();
        run.waitForFinished();
        ADD_FAILURE() << run.arguments().last().toStdString() << " never ended";
    }
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << run.arguments().last().toStdString();
    return {run.exitCode(), QString::fromUtf8(run.readAllStandardOutput()).split(QChar(0), Qt::SkipEmptyParts),
            QString::fromUtf8(run.readAllStandardError())};
}

Ended RunFailing(TestWorkspace& lab, const QString& hook) {
    return Collect(*StartFailing(lab, hook));
}

}  // namespace

TEST_P(EscapedException, EndsTheRunWithTheRunningTestStoredAsARefreshComputesIt) {
    NoticeRecorder notices;
    TestWorkspace lab;
    ASSERT_NO_FATAL_FAILURE(PrepareLab(lab, GetParam().Camera));

    const auto [status, said, errors] = RunFailing(lab, GetParam().Hook);
    EXPECT_EQ(status, kFailureStatus) << errors.toStdString();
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
        // Then the next test is under way, and the ending's first allocation fails.
        FailingRun{
            "allocation:1", true,
            "程序出错,无法继续运行,关闭此消息后将退出。\n结束正在进行的测试时再次出错,重试后所有测试都已结束,没有丢失"
            "测试数据。\n已停止并保存的测试:对照组-动物 1-2、对照组-动物 1-1",
            2},
        FailingRun{"failing-message", true,
                   "程序出错,无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1"},
        // The program's own threads hand what they throw to the same ending.
        FailingRun{"recorder-thread", true,
                   "程序出错,无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1", 0, true},
        FailingRun{"camera-reader", true,
                   "内存不足,程序无法继续运行,关闭此消息后将退出。\n已停止并保存的测试:对照组-动物 1-1", 0, true}));

TEST(FailureEnding, StoresEveryTestWhateverAllocationFailsASecondTime) {
    // Both trials wait when the run fails: the first, whose store had failed, and the second, under test.
    const QString stored = "已停止并保存的测试:对照组-动物 1-2、对照组-动物 1-1";
    constexpr int kFirst = 6, kSpread = 10, kAtOnce = 8;
    for (const QString kind : {"allocation", "message"}) {
        SCOPED_TRACE(kind.toStdString());
        std::vector<long> failing;
        {
            TestWorkspace counting;
            ASSERT_NO_FATAL_FAILURE(PrepareLab(counting, false));
            const Ended ended = RunFailing(counting, kind + ":0");
            ASSERT_EQ(ended.Status, kFailureStatus) << ended.Errors.toStdString();
            ASSERT_FALSE(ended.Said.isEmpty());
            EXPECT_TRUE(ended.Said.back().endsWith('\n' + stored)) << ended.Said.back().toStdString();
            const long count = ended.Errors.section("allocations: ", 1).section('\n', 0, 0).toLong();
            ASSERT_GT(count, kFirst);
            // Its first ones, which note what is to be stored, then others all the way.
            for (long at = 1; at <= kFirst; ++at)
                failing.push_back(at);
            for (long part = 1; part <= kSpread; ++part)
                failing.push_back(kFirst + (count - kFirst) * part / kSpread);
        }
        for (size_t from = 0; from < failing.size(); from += kAtOnce) {
            const size_t to = std::min(failing.size(), from + kAtOnce);
            std::vector<std::unique_ptr<TestWorkspace>> labs;
            std::vector<std::unique_ptr<QProcess>> runs;
            for (size_t i = from; i < to; ++i) {
                ASSERT_NO_FATAL_FAILURE(PrepareLab(*labs.emplace_back(std::make_unique<TestWorkspace>()), false));
                runs.push_back(StartFailing(*labs.back(), QString("%1:%2").arg(kind).arg(failing[i])));
            }
            for (size_t i = from; i < to; ++i) {
                SCOPED_TRACE(failing[i]);
                const Ended ended = Collect(*runs[i - from]);
                EXPECT_EQ(ended.Status, kFailureStatus) << ended.Errors.toStdString();
                // A message that could be given says what is true; one whose box failed was not read.
                if (const QStringList told = ended.Said.filter("程序无法继续运行"); !told.isEmpty()) {
                    EXPECT_TRUE(told.back().endsWith('\n' + stored)) << told.back().toStdString();
                    EXPECT_FALSE(told.back().contains("没有保存")) << told.back().toStdString();
                }
                const std::unique_ptr<Workspace> next = labs[i - from]->OpenBeside();
                for (const char* trial : {"对照组-动物 1-1", "对照组-动物 1-2"}) {
                    CTrackRecord* record = next->TrackStore.FindRecord(trial);
                    ASSERT_TRUE(record && record->Tested) << trial;
                    ASSERT_TRUE(next->TrackStore.LoadPoints(*record)) << trial;
                    EXPECT_GE(record->Points.GetCount(), 20) << trial;
                }
            }
        }
    }
}
