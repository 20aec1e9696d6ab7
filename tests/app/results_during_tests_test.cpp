/*
 * Checks how the results grid behaves while camera tests are running: changes are held back, the
 * page says what is not yet in the table, and the end of the last test brings everything in with
 * one rebuild. The fixture stores and saves a large experiment, reopens the workspace with a
 * scripted camera, opens the saved file through the window and starts a test in each of four
 * arenas. The tests then end arenas one by one through EndTest and compare the grid, the notice
 * and the export at each stage.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "acquisition/engine/channel_tests.h"
#include "app/frame/main_frame.h"
#include "controls/views/grid_ctrl.h"
#include "support/grown_experiment.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "support/xls_reader.h"

using testing::ElementsAre;

namespace {

constexpr int kStoredTrials = 1000;
constexpr int kArenas = 4;
// Trials begin at row 2 of the grid, so a thousand of them make 1002 used rows.
constexpr int kHeaderRows = 2;

/// A camera that sees an animal resting in the middle of each quarter of the picture.
std::unique_ptr<CameraDevice> QuarterCamera() {
    // The centres match the arenas laid out by the fixture, so each running test has one animal to
    // follow.
    auto camera = std::make_unique<ScriptedCamera>();
    Scene scene;
    for (const cv::Point2d centre : {cv::Point2d(160, 120), {480, 120}, {160, 360}, {480, 360}})
        scene.Animals.push_back({RestingAt(centre), 60});
    camera->Frame = scene.Render(0);
    return camera;
}

/// An experiment with a thousand stored trials, opened in the program, and four camera tests running, one in each
/// quarter of the picture.
class ResultsWhileTesting : public testing::Test {
protected:
    ResultsWhileTesting() {
        // One animal for each stored trial and four more without any, to be used by the running
        // tests.
        CPlatform& platform = Shared.StartExperiment(kStoredTrials + kArenas);
        for (int arena = 0; arena < kArenas; ++arena) {
            // Counts across and then down: arena 3 has left 320 and top 240, so it covers (330,
            // 250) to (630, 470), around the animal at (480, 360).
            const int left = 320 * (arena % 2), top = 240 * (arena / 2);
            CPlatformChannel& channel =
                AddArena(platform, QString(QChar('A' + arena)), left + 10, top + 10, left + 310, top + 230);
            channel.LowThreshold = 0;
            channel.HighThreshold = 90;
        }
        StoreGrownTrials(Shared, "A", kStoredTrials, RoamingTrack(25, 25));
        const QString path = Shared.Folder.Path + "/grown.ravenfold";
        // Saved now because the window opens the experiment from this file after the workspace has
        // been reopened.
        Shared->SaveExperiment(path);

        std::unique_ptr<CameraDevice> camera = QuarterCamera();
        // Kept before ownership moves to the workspace, so that the timer can go on delivering
        // pictures to the camera.
        auto* scripted = static_cast<ScriptedCamera*>(camera.get());
        Shared.Reopen(std::move(camera));
        // The camera sends the same picture fifteen times a second.
        QObject::connect(&CameraTicks, &QTimer::timeout,
                         [scripted] { scripted->Deliver(scripted->Frame, std::chrono::steady_clock::now()); });
        CameraTicks.start(1000 / 15);
        Frame.emplace(*Shared, Shared.Folder.Path).resize(1366, 740);
        ShowWindow(*Frame);
        RunModal([&] { QTest::keyClick(&*Frame, Qt::Key_O, Qt::ControlModifier); }, {ChooseFile(path)});

        Action("viewTrackEvents").trigger();
        Click(*Frame, "playButton");
        QMenu& startMenu = *Frame->findChild<QMenu*>("startMenu");
        for (int arena = 0; arena < kArenas; ++arena) {
            // The stored trials take animals 1 to 1000, so arenas 0 to 3 get animals 1001 to 1004.
            const QString animal = MakeAnimalName("对照组", kStoredTrials + 1 + arena);
            RunModal([&] { RightClickTreeItem(Tree(), {animal}); },
                     {ChooseMenuItem("添加新轨迹"), PressButton("okButton")});
            ClickTreeItem(Tree(), {animal + "-1"});
            // The submenu at position arena belongs to that arena, which makes the index into
            // Running the arena number as well.
            startMenu.actions().at(arena)->menu()->actions().first()->trigger();
            Running.push_back(Shared->TrackStore.FindRecord(animal + "-1"));
        }
        // Waits until every test has at least three points. This is an EXPECT because a
        // constructor cannot hold a fatal assertion.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::ranges::all_of(Running, [](auto* trial) { return trial->Points.GetCount() >= 3; }); },
            60'000));
    }

    QAction& Action(const QString& name) { return *Frame->findChild<QAction*>(name); }
    QTreeWidget& Tree() { return Find<QTreeWidget>(*Frame, "trialTree"); }
    CGridCtrl& Grid() { return Find<CGridCtrl>(*Frame, "resultsGrid"); }
    // isHidden tells the label's own state, so the answer is right even while another page is in
    // front; isVisible would then be false in any case.
    bool SaysItIsBehind() { return !Find<QLabel>(*Frame, "behindNotice").isHidden(); }
    void EndTest(int arena) { Frame->findChild<ChannelTests*>()->EndChannelTest(arena); }

    NoticeRecorder Notices;
    TestWorkspace Shared;
    QTimer CameraTicks;  ///< Stops before the camera goes.
    // Refers to the workspace and is declared after it, so it is destroyed first.
    std::optional<CMainFrame> Frame;
    std::vector<CTrackRecord*> Running;
};

}  // namespace

TEST_F(ResultsWhileTesting, TheGridWaitsForTheLastTestAndIsRebuiltOnce) {
    ASSERT_EQ(Grid().GetUsedRowCount(), kHeaderRows + kStoredTrials);
    // Counts model resets, the sign of a full rebuild; drawing the same rows again does not count.
    QSignalSpy rebuilds(Grid().model(), &QAbstractItemModel::modelReset);

    EndTest(0);
    RunModal([&] { RightClickTreeItem(Tree(), {"对照组-动物 1", "对照组-动物 1-1"}); }, {ChooseMenuItem("删除轨迹")});
    // Neither an ended test nor a deleted trial may rebuild the grid while other tests are
    // running.
    EXPECT_EQ(rebuilds.size(), 0);
    EXPECT_TRUE(Running[0]->Tested);

    // Shown, the page redraws what it has, and says that it lacks the changes.
    Action("viewDataManagement").trigger();
    EXPECT_TRUE(SaysItIsBehind());
    EXPECT_EQ(Grid().GetUsedRowCount(), kHeaderRows + kStoredTrials);
    EXPECT_EQ(Grid().GetCellText(kHeaderRows, 3), "对照组-动物 1-1");
    // Starts the count again, so that whatever showing the page caused is not taken for a rebuild
    // at the end.
    rebuilds.clear();

    // Two arenas end in one frame; the last one then ends the tests.
    EndTest(1);
    EndTest(2);
    EXPECT_EQ(rebuilds.size(), 0);
    EndTest(3);
    // One rebuild covers the four ended tests and the deletion together.
    EXPECT_EQ(rebuilds.size(), 1);
    EXPECT_FALSE(SaysItIsBehind());
    // 2 header rows + 1000 stored - 1 deleted + 4 newly tested = 1005.
    EXPECT_EQ(Grid().GetUsedRowCount(), kHeaderRows + kStoredTrials - 1 + kArenas);
    // With the trial of animal 1 deleted, that of animal 2 moves up to the first row below the
    // headers.
    EXPECT_EQ(Grid().GetCellText(kHeaderRows, 3), "对照组-动物 2-1");
    EXPECT_THAT(Notices.Take(), ElementsAre("是否删除轨迹:对照组-动物 1-1"));
}

TEST_F(ResultsWhileTesting, SaysWhatTheGridLacksAndExportsNothingUntilTheLastTestHasEnded) {
    const auto notice = [&] { return Find<QLabel>(*Frame, "behindNotice").text(); };
    // Deleted before any test has ended, so the notice can first speak of the deletion alone; the
    // ended test adds its own part later.
    RunModal([&] { RightClickTreeItem(Tree(), {"对照组-动物 1", "对照组-动物 1-1"}); }, {ChooseMenuItem("删除轨迹")});
    Action("viewDataManagement").trigger();
    EXPECT_EQ(notice(), "测试进行中:已删除的轨迹仍在表格中,全部测试结束后表格自动更新");
    EndTest(0);
    EXPECT_EQ(notice(), "测试进行中:已结束的测试尚未列入表格,已删除的轨迹仍在表格中,全部测试结束后表格自动更新");
    Notices.Take();

    // No dialog steps: the export has to be refused before it asks for a file name.
    RunModal([&] { Click(*Frame, "exportButton"); }, {});
    EXPECT_THAT(Notices.Take(), ElementsAre("正在采集分析数据,此时不能导出表格,请在全部测试结束后导出"));
    EXPECT_THAT(QDir(Shared.Folder.UserFolder).entryList({"*.xls"}), testing::IsEmpty());

    for (int arena = 1; arena < kArenas; ++arena)
        EndTest(arena);
    // Only a bare name is given; the file is expected in the user folder with the extension added.
    RunModal([&] { Click(*Frame, "exportButton"); }, {ChooseFile("结果")});
    EXPECT_THAT(Notices.Take(), ElementsAre("表格导出成功"));
    const std::vector<QStringList> rows = ReadXls(Shared.Folder.UserFolder + "/结果.xls");
    // The same 1005 rows as in the grid, headers included, so the exported table is complete.
    ASSERT_EQ(rows.size(), kHeaderRows + kStoredTrials - 1 + kArenas);
    for (const CTrackRecord* trial : Running)
        EXPECT_TRUE(std::ranges::any_of(rows, [&](const QStringList& row) { return row.contains(trial->TrackName); }))
            << trial->TrackName;
}
