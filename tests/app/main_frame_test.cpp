#include "app/frame/main_frame.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "base/text.h"
#include "controls/views/grid_ctrl.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "support/test_workspace.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr auto kQuitQuestion = R"(是否退出 "Ravenfold   动物行为视频分析系统" )";

class MainFrame : public testing::Test {
protected:
    MainFrame() {
        // The camera sends the same picture fifteen times a second.
        QObject::connect(&CameraTicks, &QTimer::timeout,
                         [this] { Camera->Deliver(Camera->Frame, std::chrono::steady_clock::now()); });
        CameraTicks.start(1000 / 15);
        Restart();
    }

    void Restart() {
        Frame.reset();
        auto camera = std::make_unique<ScriptedCamera>();
        camera->Frame = Scene{.Animals = {{RestingAt({320, 240}), 60, 220}}, .FloorGrey = 60}.Render(0);
        Camera = camera.get();
        Shared.Reopen(std::move(camera));
        Frame.emplace(*Shared, Shared.Folder.Path).resize(1366, 740);
        ShowWindow(*Frame);
    }

    void Press(Qt::Key key) {
        ShowWindow(*Frame);
        QTest::keyClick(&*Frame, key, Qt::ControlModifier);
    }

    /// A new experiment with a name, a group, a platform and one finished trial, not yet saved.
    void RunExperiment(const QString& name) {
        Press(Qt::Key_N);
        TypeOver(*Frame, "experimentNameEdit", name);
        EditCell(Grid("groupGrid"), 1, 1, "对照组");
        EditCell(Grid("groupGrid"), 1, 2, "2");
        Shared->CurrentPlatform = std::make_unique<CPlatform>();
        Shared->CurrentPlatform->SetName("旷场");
        AddNineCellArena(*Shared->CurrentPlatform, "A");
        Shared->StoreTrial(Shared.AddTestedTrial("对照组-动物 2", 1, "A", RoamingTrack(100, 25)));
    }

    void Open(const QString& path) {
        RunModal([&] { Press(Qt::Key_O); }, {ChooseFile(path)});
    }

    CGridCtrl& Grid(const QString& name) { return Find<CGridCtrl>(*Frame, name); }
    QAction& Action(const QString& name) { return *Frame->findChild<QAction*>(name); }
    bool ArePagesEnabled() { return Find(*Frame, "experimentPage").isEnabled(); }
    QStringList ExperimentFiles() const { return QDir(Shared.Folder.UserFolder).entryList({"*.ravenfold"}); }

    NoticeRecorder Notices;
    TestWorkspace Shared;
    ScriptedCamera* Camera = nullptr;
    QTimer CameraTicks;
    std::optional<CMainFrame> Frame;
};

}  // namespace

TEST_F(MainFrame, HoldsOneExperimentAndNoneWhenItsRowCannotBeMade) {
    Press(Qt::Key_S);
    Shared.SetSavesFail(true);
    Press(Qt::Key_N);
    EXPECT_THAT(Notices.Take(), ElementsAre("创建实验异常"));
    EXPECT_FALSE(ArePagesEnabled());

    Shared.SetSavesFail(false);
    Press(Qt::Key_N);
    EXPECT_TRUE(ArePagesEnabled());
    EXPECT_TRUE(Action("newExperiment").isChecked());
    EXPECT_FALSE(Action("newExperiment").isEnabled() || Action("openExperiment").isEnabled());
    EXPECT_THAT(ExperimentFiles(), ElementsAre("temp.ravenfold"));
}

TEST_F(MainFrame, SaysSoWhenANewExperimentCannotLeaveItsMarker) {
    // The marker cannot be written in a folder's place.
    ASSERT_TRUE(QDir().mkpath(Shared.Folder.UserFolder + "/temp.ravenfold/held"));
    Press(Qt::Key_N);
    const QStringList notices = Notices.Take();
    ASSERT_THAT(notices, testing::SizeIs(1));
    EXPECT_TRUE(notices[0].startsWith("无法写入临时文件temp.ravenfold")) << notices[0];
    EXPECT_TRUE(ArePagesEnabled());
}

TEST_F(MainFrame, ASavedExperimentOpensOnEveryPage) {
    RunExperiment("旷场实验");
    const QString path = Shared.Folder.Path + "/chosen";
    RunModal([&] { Press(Qt::Key_S); }, {ChooseFile(path)});
    EXPECT_THAT(ExperimentFiles(), IsEmpty());

    Restart();
    CExperimentFile(Shared.Folder.Path, path + " lost.ravenfold").Save({999, Shared.Folder.UserName, ""});
    Open(path + " lost.ravenfold");
    EXPECT_THAT(Notices.Take(), ElementsAre("是否保存当前实验?", "打开实验失败,实验数据可能已经丢失"));
    EXPECT_FALSE(ArePagesEnabled());

    Open(path + ".ravenfold");
    EXPECT_EQ(Grid("groupGrid").GetCellText(1, 1), "对照组");
    EXPECT_TRUE(FindTreeItem(Find<QTreeWidget>(*Frame, "settingsTree"), {"图元设置", "Zone9"}));
    EXPECT_TRUE(FindTreeItem(Find<QTreeWidget>(*Frame, "trialTree"), {"对照组-动物 2", "对照组-动物 2-1"}));
    EXPECT_EQ(Grid("resultsGrid").GetCellText(2, 3), "对照组-动物 2-1");
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(MainFrame, SaysWhyAFileDoesNotOpenAndOpensNothing) {
    RunExperiment("旷场实验");
    const QString key = QString("[Experiment]\nKey=%1\n").arg(Shared->CurrentExperiment->id);
    Restart();
    Notices.Take();
    const QString path = Shared.Folder.Path + "/x.ravenfold";
    const std::pair<QString, QString> cases[] = {
        {"这不是实验文件", "打开实验失败,此文件不能作为实验打开:" + path},
        {key + "User=小李", "打开实验失败,此文件属于其他用户的实验,请以该用户登录后打开:" + path},
        {key + "Time=20000101000000", "打开实验失败,此文件属于另一个数据库中的实验:" + path},
        {"[Experiment]\nKey=999", "打开实验失败,实验数据可能已经丢失"}};
    for (const auto& [text, refusal] : cases) {
        CIniFile(ToCodePage(text)).Save(path);
        Open(path);
        EXPECT_THAT(Notices.Take(), ElementsAre(refusal));
        EXPECT_FALSE(ArePagesEnabled());
        EXPECT_TRUE(Action("openExperiment").isEnabled());
    }
}

TEST_F(MainFrame, AGroupAddedToAnOpenedExperimentKeepsItsNameOnceItHasATrial) {
    RunExperiment("旷场实验");
    Restart();
    Open(Shared.Folder.UserFolder + "/temp.ravenfold");
    EditCell(Grid("groupGrid"), 2, 1, "给药组");
    EditCell(Grid("groupGrid"), 2, 2, "1");
    Action("viewTrackEvents").trigger();
    RunModal([&] { RightClickTreeItem(Find<QTreeWidget>(*Frame, "trialTree"), {"给药组-动物 1"}); },
             {ChooseMenuItem("添加新轨迹"), PressButton("okButton")});
    Action("viewExperimentInfo").trigger();
    ShowWindow(*Frame);
    EXPECT_FALSE(EditCell(Grid("groupGrid"), 2, 1, "改名"));
}

TEST_F(MainFrame, ARecoveredExperimentIsSavedUnderASafeName) {
    RunExperiment("../a/b");
    Restart();
    Open(Shared.Folder.UserFolder + "/temp.ravenfold");
    EXPECT_TRUE(Frame->close());
    EXPECT_THAT(Notices.Take(), ElementsAre(kQuitQuestion, "是否保存对当前实验的修改?"));
    EXPECT_TRUE(QFile::exists(Shared.Folder.UserFolder + "/.._a_b_" + Shared->CurrentExperiment->time + ".ravenfold"));
    EXPECT_FALSE(Shared->HasRecoveryMarker());
}

TEST_F(MainFrame, StaysOpenWhileTheSaveIsRefusedOrFails) {
    RunExperiment("");
    Notices.Answers = {false};
    EXPECT_FALSE(Frame->close());
    EXPECT_FALSE(Frame->close());
    EXPECT_THAT(Notices.Take(), ElementsAre(kQuitQuestion, kQuitQuestion, "请填写实验名称!"));

    TypeOver(*Frame, "experimentNameEdit", "named");
    Shared.SetSavesFail(true);
    RunModal([&] { EXPECT_FALSE(Frame->close()); }, {ChooseFile(Shared.Folder.UserFolder + "/failed")});
    EXPECT_THAT(Notices.Take(), Contains("实验未能保存,请检查磁盘空间和保存位置后重新保存"));
    EXPECT_TRUE(Shared->ExperimentModifiedFlags);

    Notices.Answers = {true, false};
    EXPECT_TRUE(Frame->close());
    EXPECT_THAT(ExperimentFiles(), ElementsAre("temp.ravenfold"));
}

TEST_F(MainFrame, QuittingEndsAndStoresTheRunningTests) {
    RunExperiment("x");
    Restart();
    Open(Shared.Folder.UserFolder + "/temp.ravenfold");
    Action("viewTrackEvents").trigger();
    auto& tree = Find<QTreeWidget>(*Frame, "trialTree");
    RunModal([&] { RightClickTreeItem(tree, {"对照组-动物 1"}); },
             {ChooseMenuItem("添加新轨迹"), PressButton("okButton")});
    ClickTreeItem(tree, {"对照组-动物 1-1"});
    Click(*Frame, "playButton");
    Frame->findChild<QMenu*>("startMenu")->actions().first()->menu()->actions().first()->trigger();
    const CTrackRecord& running = *Shared->TrackStore.FindRecord("对照组-动物 1-1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.Points.GetCount() >= 3; }, 60'000));

    Notices.Answers = {true, false};  // Quit, without saving the experiment.
    EXPECT_TRUE(Frame->close());
    Frame.reset();
    const CTrackRecord* stored = Shared.ReopenExperiment().TrackStore.FindRecord("对照组-动物 1-1");
    ASSERT_TRUE(stored && stored->Tested);
    EXPECT_TRUE(QFile::exists(stored->VideoRecordFileName));
}

TEST_F(MainFrame, TheMenuTellsThePagesAsATabClickDoes) {
    Press(Qt::Key_N);
    QSignalSpy selected(&*Frame, &CMainFrame::WM_PAGE_SELECTED);
    Action("viewPlatform").trigger();
    Action("viewPlatform").trigger();
    Find<QTabWidget>(*Frame, "pageTabs").setCurrentIndex(3);
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0][0].value<Page>(), Page::Platform);
    EXPECT_TRUE(Action("viewDataManagement").isChecked());
}
