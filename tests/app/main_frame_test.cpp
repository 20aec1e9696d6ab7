/*
 * Drives the main window with key presses, menu actions and modal dialogs, then judges it by the
 * notices raised, the state of its widgets and the files left in the user folder. The fixture owns
 * a workspace, a scripted camera fed by a timer and the window itself; Restart rebuilds camera,
 * workspace session and window in that order, as a new login would. Tests queue replies in
 * Notices.Answers before an action that asks questions, and Take hands over the notices gathered
 * since the last Take. Modal dialogs block the call that opens them, so their steps go to RunModal
 * in advance. A finished trial is put straight into the workspace, while running tests are started
 * through the window.
 */
#include "app/frame/main_frame.h"

#include <functional>
#include <sys/stat.h>

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <gmock/gmock.h>

#include "base/text.h"
#include "controls/views/grid_ctrl.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "support/test_workspace.h"
#include "video/detector_setup.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Compared character by character with the notice, so the three spaces inside the quotes and the
// one after them are part of the text.
constexpr auto kQuitQuestion = R"(是否退出 "Ravenfold   动物行为视频分析系统" )";

class MainFrame : public testing::Test {
protected:
    // Camera is null until Restart sets it. The timer can be started earlier because its ticks
    // come only from the event loop. The lambda reads Camera at each tick, so after a later
    // Restart the pictures go to the new camera.
    MainFrame() {
        // The camera sends the same picture fifteen times a second.
        QObject::connect(&CameraTicks, &QTimer::timeout,
                         [this] { Camera->Deliver(Camera->Frame, std::chrono::steady_clock::now()); });
        // Integer division makes this 66 ms, a little more than fifteen pictures a second.
        CameraTicks.start(1000 / 15);
        Restart();
    }

    // Ends the session without the questions that close() asks, so an unsaved experiment stays as
    // a crash would leave it.
    void Restart() {
        // The window holds a reference to the workspace and has to be gone before the workspace is
        // reopened under it.
        Frame.reset();
        auto camera = std::make_unique<ScriptedCamera>();
        camera->Frame = Scene{.Animals = {{RestingAt({320, 240}), 60, 220}}, .FloorGrey = 60}.Render(0);
        // Taken before the move hands the camera to the workspace; afterwards this pointer is the
        // way to deliver pictures to it.
        Camera = camera.get();
        Shared.Reopen(std::move(camera));
        Frame.emplace(*Shared, Shared.Folder.Path).resize(1366, 740);
        ShowWindow(*Frame);
    }

    // The window is shown again first because a shortcut fires only in an active window, and an
    // earlier dialog may have taken the focus.
    void Press(Qt::Key key) {
        ShowWindow(*Frame);
        QTest::keyClick(&*Frame, key, Qt::ControlModifier);
    }

    /// A new experiment with a name, a group, a platform and one finished trial, not yet saved.
    void RunExperiment(const QString& name) {
        Press(Qt::Key_N);
        TypeOver(*Frame, "experimentNameEdit", name);
        EditCell(Grid("groupGrid"), 1, 1, "对照组");
        // The second column is the number of animals: 2 gives "对照组-动物 1" and "对照组-动物 2". The trial
        // below goes to the second, which leaves the first free for StartTest.
        EditCell(Grid("groupGrid"), 1, 2, "2");
        // Put straight into the workspace, so these tests need not work through the platform page.
        Shared->CurrentPlatform = std::make_unique<CPlatform>();
        Shared->CurrentPlatform->SetName("旷场");
        AddNineCellArena(*Shared->CurrentPlatform, "A");
        Shared->StoreTrial(Shared.AddTestedTrial("对照组-动物 2", 1, "A", RoamingTrack(100, 25)));
    }

    // The key press does not return until the file dialog closes, so the choice of file is passed
    // along as a step to be taken meanwhile.
    void Open(const QString& path) {
        RunModal([&] { Press(Qt::Key_O); }, {ChooseFile(path)});
    }

    /// Adds the first trial of "对照组-动物 1" and starts its test on the camera.
    const CTrackRecord& StartTest() {
        Action("viewTrackEvents").trigger();
        auto& tree = Find<QTreeWidget>(*Frame, "trialTree");
        // One right click leads to two modal stages, the context menu and then the dialog for the
        // new trial, and the steps answer them in that order.
        RunModal([&] { RightClickTreeItem(tree, {"对照组-动物 1"}); },
                 {ChooseMenuItem("添加新轨迹"), PressButton("okButton")});
        // The trial is named after its animal plus a running number, so the first trial of "对照组-动物
        // 1" is "对照组-动物 1-1".
        ClickTreeItem(tree, {"对照组-动物 1-1"});
        Click(*Frame, "playButton");
        // The entries of the start menu are submenus; this takes the first entry of the first one,
        // which suits a platform with the single arena A.
        Frame->findChild<QMenu*>("startMenu")->actions().first()->menu()->actions().first()->trigger();
        // Refers to the record in the store and not to a copy, so a caller can watch its points
        // grow while the test runs.
        return *Shared->TrackStore.FindRecord("对照组-动物 1-1");
    }

    CGridCtrl& Grid(const QString& name) { return Find<CGridCtrl>(*Frame, name); }
    QAction& Action(const QString& name) { return *Frame->findChild<QAction*>(name); }
    // Looks at the experiment page alone and takes it as the sign for the others.
    bool ArePagesEnabled() { return Find(*Frame, "experimentPage").isEnabled(); }
    // Lists the user folder only. A file saved to Shared.Folder.Path does not appear here, while
    // the recovery marker temp.ravenfold does.
    QStringList ExperimentFiles() const { return QDir(Shared.Folder.UserFolder).entryList({"*.ravenfold"}); }

    NoticeRecorder Notices;
    TestWorkspace Shared;
    // Not owned: the workspace holds the camera, and Restart replaces both together.
    ScriptedCamera* Camera = nullptr;
    QTimer CameraTicks;
    // Declared last so that it is destroyed first, while the workspace it refers to and the notice
    // recorder still exist.
    std::optional<CMainFrame> Frame;
};

}  // namespace

TEST_F(MainFrame, HoldsOneExperimentAndNoneWhenItsRowCannotBeMade) {
    // With no experiment open, saving must pass in silence; a notice from it would turn up in the
    // first Take below.
    Press(Qt::Key_S);
    Shared.SetSavesFail(true);
    Press(Qt::Key_N);
    EXPECT_THAT(Notices.Take(), ElementsAre("创建实验异常"));
    // The failed attempt must leave the window as it was, so that the same key can succeed once
    // writing works again.
    EXPECT_FALSE(ArePagesEnabled());

    Shared.SetSavesFail(false);
    Press(Qt::Key_N);
    EXPECT_TRUE(ArePagesEnabled());
    EXPECT_TRUE(Action("newExperiment").isChecked());
    // Both actions are off while an experiment is held, which is how the window keeps to one at a
    // time.
    EXPECT_FALSE(Action("newExperiment").isEnabled() || Action("openExperiment").isEnabled());
    EXPECT_THAT(ExperimentFiles(), ElementsAre("temp.ravenfold"));
}

TEST_F(MainFrame, SaysSoWhenANewExperimentCannotLeaveItsMarker) {
    // A folder cannot take the marker, and a FIFO would wait for a reader for good.
    const QString marker = Shared.Folder.UserFolder + "/temp.ravenfold";
    // Each case pairs a way to occupy the marker's path with the reason expected in the notice.
    // The planting is a function because it has to run inside the loop, after the previous case
    // has been cleared away.
    const std::pair<std::function<bool()>, QString> cases[] = {
        {[&] { return QDir().mkpath(marker + "/held"); }, marker + "是一个文件夹,不是文件"},
        {[&] { return ::mkfifo(QFile::encodeName(marker).constData(), 0600) == 0; }, marker + "不是普通文件"}};
    for (const auto& [plant, refusal] : cases) {
        // removeRecursively also succeeds when there is no such folder, as on the first pass. On
        // the second it clears the folder together with its content, without which mkfifo would
        // fail.
        ASSERT_TRUE(QDir(marker).removeRecursively() && plant());
        Restart();
        // Something at the marker's path is not enough: a folder or a FIFO must not be announced
        // as an experiment to recover.
        EXPECT_FALSE(Shared->HasRecoveryMarker());
        Press(Qt::Key_N);
        const QStringList notices = Notices.Take();
        ASSERT_THAT(notices, testing::SizeIs(1));
        EXPECT_TRUE(notices[0].startsWith("无法写入临时文件temp.ravenfold:" + refusal)) << notices[0];
        // The marker is only an aid to recovery, so the experiment starts all the same.
        EXPECT_TRUE(ArePagesEnabled());
    }
}

TEST_F(MainFrame, SaysThatAFifoIsNoExperimentFile) {
    const QString path = Shared.Folder.Path + "/fifo.ravenfold";
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    Open(path);
    EXPECT_THAT(Notices.Take(), ElementsAre("打开实验失败,此文件不能作为实验打开:" + path +
                                            "不是普通文件(是管道、设备或套接字),本程序不读写它"));
    EXPECT_FALSE(ArePagesEnabled());
}

TEST_F(MainFrame, ASavedExperimentOpensOnEveryPage) {
    RunExperiment("旷场实验");
    const QString path = Shared.Folder.Path + "/chosen";
    // The name is chosen without an extension; the open further down expects the program to have
    // added ".ravenfold".
    RunModal([&] { Press(Qt::Key_S); }, {ChooseFile(path)});
    // The experiment went to another folder, so an empty list means that the successful save
    // removed the marker.
    EXPECT_THAT(ExperimentFiles(), IsEmpty());

    Restart();
    // A well-formed file whose key, 999, belongs to no experiment in the database, so the refusal
    // comes from the lookup and not from reading the file.
    CExperimentFile(Shared.Folder.Path, path + " lost.ravenfold").Save({999, Shared.Folder.UserName, ""});
    Open(path + " lost.ravenfold");
    // The first notice was raised by the save before the restart and not yet taken; only the
    // second belongs to this open.
    EXPECT_THAT(Notices.Take(), ElementsAre("是否保存当前实验?", "打开实验失败,实验数据可能已经丢失"));
    EXPECT_FALSE(ArePagesEnabled());

    Open(path + ".ravenfold");
    // From here each check looks at a different page: groups, platform settings, trials and
    // results.
    EXPECT_EQ(Grid("groupGrid").GetCellText(1, 1), "对照组");
    EXPECT_TRUE(FindTreeItem(Find<QTreeWidget>(*Frame, "settingsTree"), {"图元设置", "Zone9"}));
    EXPECT_TRUE(FindTreeItem(Find<QTreeWidget>(*Frame, "trialTree"), {"对照组-动物 2", "对照组-动物 2-1"}));
    // Rows 0 and 1 are headers, so row 2 is the first trial; column 3 holds its name.
    EXPECT_EQ(Grid("resultsGrid").GetCellText(2, 3), "对照组-动物 2-1");
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(MainFrame, SaysWhyAFileDoesNotOpenAndOpensNothing) {
    RunExperiment("旷场实验");
    // Read while the experiment is still the current one. With a real key in the file, the user
    // and time cases get past the lookup and fail on their own line alone.
    const QString key = QString("[Experiment]\nKey=%1\n").arg(Shared->CurrentExperiment->id);
    Restart();
    Notices.Take();
    const QString path = Shared.Folder.Path + "/x.ravenfold";
    // The cases fail at successive checks: no experiment section, another user, a time that
    // differs from the stored one, and a key without a row. The time matters because two databases
    // can give out the same key.
    const std::pair<QString, QString> cases[] = {
        {"这不是实验文件", "打开实验失败,此文件不能作为实验打开:" + path},
        {key + "User=小李", "打开实验失败,此文件属于其他用户的实验,请以该用户登录后打开:" + path},
        {key + "Time=20000101000000", "打开实验失败,此文件属于另一个数据库中的实验:" + path},
        {"[Experiment]\nKey=999", "打开实验失败,实验数据可能已经丢失"}};
    for (const auto& [text, refusal] : cases) {
        // The user name in one case is not ASCII, so the text is converted to the code page in
        // which these files are kept.
        CIniFile(ToCodePage(text)).Save(path);
        Open(path);
        EXPECT_THAT(Notices.Take(), ElementsAre(refusal));
        EXPECT_FALSE(ArePagesEnabled());
        // A refused file must leave opening available, which the next pass of the loop also relies
        // on.
        EXPECT_TRUE(Action("openExperiment").isEnabled());
    }
}

TEST_F(MainFrame, AGroupAddedToAnOpenedExperimentKeepsItsNameOnceItHasATrial) {
    RunExperiment("旷场实验");
    Restart();
    // Opening through the marker makes the first group a loaded one, so the group typed next is
    // added to an experiment read from storage.
    Open(Shared.Folder.UserFolder + "/temp.ravenfold");
    EditCell(Grid("groupGrid"), 2, 1, "给药组");
    EditCell(Grid("groupGrid"), 2, 2, "1");
    Action("viewTrackEvents").trigger();
    // The trial is only added, not tested; that alone has to fix the group's name.
    RunModal([&] { RightClickTreeItem(Find<QTreeWidget>(*Frame, "trialTree"), {"给药组-动物 1"}); },
             {ChooseMenuItem("添加新轨迹"), PressButton("okButton")});
    Action("viewExperimentInfo").trigger();
    ShowWindow(*Frame);
    // EditCell reports whether the cell took the edit, and here it must not.
    EXPECT_FALSE(EditCell(Grid("groupGrid"), 2, 1, "改名"));
}

TEST_F(MainFrame, ARecoveredExperimentIsSavedUnderASafeName) {
    RunExperiment("../a/b");
    Restart();
    Open(Shared.Folder.UserFolder + "/temp.ravenfold");
    // No answers are queued, and the questions then count as answered with yes. No file dialog is
    // expected either: an experiment opened from its marker is saved under a default path.
    EXPECT_TRUE(Frame->close());
    EXPECT_THAT(Notices.Take(), ElementsAre(kQuitQuestion, "是否保存对当前实验的修改?"));
    // Slashes become underscores while the dots stay, so "../a/b" gives ".._a_b_" followed by the
    // experiment's time. The file therefore lands in the user folder and not above it.
    EXPECT_TRUE(QFile::exists(Shared.Folder.UserFolder + "/.._a_b_" + Shared->CurrentExperiment->time + ".ravenfold"));
    EXPECT_FALSE(Shared->HasRecoveryMarker());
}

TEST_F(MainFrame, StaysOpenWhileTheSaveIsRefusedOrFails) {
    RunExperiment("");
    // One answer for two attempts: the first close is declined at the quit question, the second
    // gets a yes there and stops at the empty name. That makes three notices in all.
    Notices.Answers = {Answer::No};
    EXPECT_FALSE(Frame->close());
    EXPECT_FALSE(Frame->close());
    EXPECT_THAT(Notices.Take(), ElementsAre(kQuitQuestion, kQuitQuestion, "请填写实验名称!"));

    TypeOver(*Frame, "experimentNameEdit", "named");
    Shared.SetSavesFail(true);
    // The file dialog is completed normally, so it is the write itself that fails and has to keep
    // the window open.
    RunModal([&] { EXPECT_FALSE(Frame->close()); }, {ChooseFile(Shared.Folder.UserFolder + "/failed")});
    EXPECT_THAT(Notices.Take(), Contains("实验未能保存,请检查磁盘空间和保存位置后重新保存"));
    // Still marked as changed, so the next attempt to quit asks about saving again.
    EXPECT_TRUE(Shared->ExperimentModifiedFlags);

    Notices.Answers = {Answer::Yes, Answer::No};
    EXPECT_TRUE(Frame->close());
    // Quitting without saving keeps the marker for the next login, and the failed save has left no
    // file of its own.
    EXPECT_THAT(ExperimentFiles(), ElementsAre("temp.ravenfold"));
}

TEST_F(MainFrame, SaysWhyAPlatformIsNotSavedWithTheExperiment) {
    RunExperiment("旷场实验");
    // The trigger refers to an area "水池" that the platform does not have, which makes the platform
    // impossible to save.
    Shared->CurrentPlatform->Trigger = CEventOption{"停止", "水池", 3};
    // Setting the field directly records no change, so the flag is raised by hand.
    Shared->PlatformModifiedFlags |= PlatformChange::Trigger;
    RunModal([&] { Press(Qt::Key_S); }, {ChooseFile(Shared.Folder.Path + "/chosen")});
    EXPECT_THAT(Notices.Take(),
                ElementsAre("是否保存当前实验?", "触发器停止的关联区域水池已不存在,请删除该触发器后重新添加",
                            "实验平台未能保存,请按提示修改平台后重新保存实验"));
    // Both marks have to survive, or a later save would pass over the changes that were refused
    // here.
    EXPECT_TRUE(Shared->ExperimentModifiedFlags && Shared->HasPlatformChanges());
}

TEST_F(MainFrame, QuittingCalledOffAtEitherQuestionKeepsTheProgramAndTheExperiment) {
    RunExperiment("旷场实验");
    // The first case calls off at the quit question, the second agrees to quit and calls off at
    // the save question.
    const std::vector<Answer> cases[] = {{Answer::CalledOff}, {Answer::Yes, Answer::CalledOff}};
    for (const std::vector<Answer>& answers : cases) {
        Notices.Answers.assign(answers.begin(), answers.end());
        // No dialog steps are given, because neither case should get as far as the file dialog.
        RunModal([&] { EXPECT_FALSE(Frame->close()); }, {});
        // One notice for each answer, so 1 and then 2: nothing more is asked once the quit has
        // been called off.
        EXPECT_EQ(Notices.Take().size(), answers.size());
        EXPECT_TRUE(Shared->ExperimentModifiedFlags);
    }
    // Covers the questions of both passes: each one has to offer a way to call the quit off.
    EXPECT_THAT(Notices.CouldCallOff, testing::Each(true));
    RunModal([&] { EXPECT_TRUE(Frame->close()); }, {ChooseFile(Shared.Folder.UserFolder + "/kept")});
    EXPECT_THAT(ExperimentFiles(), ElementsAre("kept.ravenfold"));
}

TEST_F(MainFrame, QuittingEndsAndStoresTheRunningTests) {
    RunExperiment("x");
    Restart();
    Open(Shared.Folder.UserFolder + "/temp.ravenfold");
    const CTrackRecord& running = StartTest();
    // Waits up to a minute for three points, so that there is a track to store when the quit ends
    // the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.Points.GetCount() >= 3; }, 60'000));

    Notices.Answers = {Answer::Yes, Answer::No};  // Quit, without saving the experiment.
    EXPECT_TRUE(Frame->close());
    // The window must go before the workspace it uses is opened anew.
    Frame.reset();
    // Looked up in the reopened experiment and not through the old reference, which shows that the
    // trial reached storage although the experiment was not saved.
    const CTrackRecord* stored = Shared.ReopenExperiment().TrackStore.FindRecord("对照组-动物 1-1");
    ASSERT_TRUE(stored && stored->Tested);
    EXPECT_TRUE(QFile::exists(stored->VideoRecordFileName));
}

TEST_F(MainFrame, AQuitCalledOffLeavesTheRunningTestRunning) {
    RunExperiment("x");
    // As the platform page does for a platform that it loads.
    ASSERT_TRUE(Shared->CameraManager.Open(0));
    ApplyPlatformSettings(*(Shared->AnimalDetector = std::make_unique<CBrenquist>()), *Shared->CurrentPlatform);
    const CTrackRecord& running = StartTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.Points.GetCount() >= 3; }, 60'000));
    struct Case {
        const char* callOff;
        std::vector<Answer> answers;
        std::vector<ModalStep> dialogs;
    };
    // The second case agrees to save and then leaves the file dialog with Escape, which has to
    // count as calling off the whole quit.
    const Case cases[] = {{"Escape on the save question", {Answer::Yes, Answer::CalledOff}, {}},
                          {"Cancel in the file dialog", {Answer::Yes, Answer::Yes}, {PressEscape()}}};
    for (const auto& [callOff, answers, dialogs] : cases) {
        SCOPED_TRACE(callOff);
        // Counted anew in each case, so that points from before the quit cannot pass for progress
        // after it.
        const int points = running.Points.GetCount();
        Notices.Answers.assign(answers.begin(), answers.end());
        RunModal([&] { EXPECT_FALSE(Frame->close()); }, dialogs);
        EXPECT_THAT(Notices.Take(), ElementsAre(kQuitQuestion, "是否保存当前实验?"));
        EXPECT_TRUE(Shared->AnalysisRunning && !running.Tested);
        // Asks for at least three further points: from 7, the count has to reach 10. An unchanged
        // flag alone would not show that pictures are still being analysed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return running.Points.GetCount() > points + 2; }, 10'000));
    }
    EXPECT_THAT(ExperimentFiles(), ElementsAre("temp.ravenfold"));
}

TEST_F(MainFrame, TheNextLoginTellsOfANewExperimentOnlyIfItWasNotSaved) {
    // Without a platform, the save writes the row alone, and the marker stays as the only way to the experiment.
    const auto quit = [&](std::vector<Answer> answers, bool closes = true) {
        Restart();
        Press(Qt::Key_N);
        TypeOver(*Frame, "experimentNameEdit", "旷场实验");
        // While writing fails, the edited group cannot reach the database. If it is found after
        // reopening, the save at the quit must have written it.
        Shared.SetSavesFail(true);
        EditCell(Grid("groupGrid"), 1, 1, "对照组");
        Shared.SetSavesFail(false);
        Notices.Answers.assign(answers.begin(), answers.end());
        EXPECT_EQ(Frame->close(), closes);
        // Contains and not ElementsAre, since the edit made while writing fails may raise notices
        // of its own.
        EXPECT_THAT(Notices.Take(), Contains("是否保存当前实验?"));
    };
    // Escape on that question, too, calls the quit off.
    quit({Answer::Yes, Answer::CalledOff}, false);
    EXPECT_TRUE(Shared->ExperimentModifiedFlags);
    quit({Answer::Yes, Answer::No});
    // Left unsaved, the experiment has to be announced at the next login.
    EXPECT_TRUE(Shared->HasRecoveryMarker());
    quit({Answer::Yes, Answer::Yes});
    // No longer announced, though its file is still there and is opened below.
    EXPECT_FALSE(Shared->HasRecoveryMarker());

    // Opened from its marker, it is the running experiment again, and a run that ends without a save leaves it told.
    Restart();
    Open(Shared.Folder.UserFolder + "/temp.ravenfold");
    EXPECT_EQ(Grid("groupGrid").GetCellText(1, 1), "对照组");
    EXPECT_TRUE(Shared->HasRecoveryMarker());
}

namespace {

/// Stands for the desktop's way of opening an address, which finds a viewer or not, by its exit code.
void PutOpenerOnPath(const QString& folder, std::optional<int> exitCode) {
    const QString path = folder + "/xdg-open";
    QFile::remove(path);
    if (!exitCode)
        return;
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Notes the address it was given in a file "opened" and ends with the chosen code. It needs no
    // search path itself: the shell has a full path and echo is built in.
    script.write(QString("#!/bin/sh\necho \"$1\" > \"%1/opened\"\nexit %2\n").arg(folder).arg(*exitCode).toUtf8());
    // Closed before use, since a script still open for writing may be incomplete and cannot be
    // executed on Linux.
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
}

}  // namespace

TEST_F(MainFrame, TheManualOpensInAWindowOfItsOwnWhereTheDesktopHasNoViewer) {
    ASSERT_TRUE(QFile::copy(MANUAL_FILE, Shared.Folder.Path + "/user-help.html"));
    const QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // The search path is only the temporary folder, so an opener installed on the machine cannot
    // be found.
    qputenv("PATH", bin.path().toUtf8());
    struct Case {
        const char* desktop;
        std::optional<int> exitCode;
        bool ownWindow;
    };
    const Case cases[] = {{"no opener", {}, true}, {"no viewer", 3, true}, {"a viewer", 0, false}};
    for (const auto& [desktop, exitCode, ownWindow] : cases) {
        SCOPED_TRACE(desktop);
        PutOpenerOnPath(bin.path(), exitCode);
        Action("helpContents").trigger();
        if (!ownWindow) {
            // The opener runs as a child process of the window. Only when it has ended is it
            // settled that no window of the program's own will follow.
            ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->findChildren<QProcess*>().isEmpty(); }));
            EXPECT_FALSE(Frame->findChild<QWidget*>("manualWindow"));
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->findChild<QWidget*>("manualWindow"); }));
        auto& window = *Frame->findChild<QWidget*>("manualWindow");
        EXPECT_TRUE(window.isVisible());
        auto& browser = Find<QTextBrowser>(window, "manualBrowser");
        EXPECT_EQ(browser.source(), QUrl::fromLocalFile(Shared.Folder.Path + "/user-help.html"));
        const QTextBlock heading = browser.document()->firstBlock();
        EXPECT_EQ(heading.text(), "Ravenfold 操作说明");
        EXPECT_EQ(heading.blockFormat().headingLevel(), 1);
        EXPECT_EQ(browser.verticalScrollBar()->value(), 0);

        // A link within the manual brings its heading to the top.
        const QTextCursor link = browser.document()->find("实验设置");
        ASSERT_FALSE(link.isNull());
        // cursorRect is in viewport coordinates, so the click goes to the viewport and not to the
        // browser widget.
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(link).center());
        const QTextCursor target = browser.document()->find("实验设置", link);
        ASSERT_FALSE(target.isNull());
        EXPECT_GE(target.block().blockFormat().headingLevel(), 1);
        // One line of tolerance, as the heading need not sit exactly at the edge.
        EXPECT_NEAR(browser.cursorRect(target).top(), 0, browser.fontMetrics().height());

        // An address outside it goes to the desktop, and the operator hears when nothing can open it.
        Notices.Take();
        // The signal is emitted directly, so the manual need not contain such a link.
        emit browser.anchorClicked(QUrl("https://example.org/mice"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Notices.Notices.empty(); }));
        EXPECT_THAT(Notices.Take(), ElementsAre("无法打开链接,此电脑上没有可以打开它的程序:https://example.org/mice"));
        window.close();
        // Waits until the closed window is really gone, or the next case would find this one and
        // pass by mistake.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Frame->findChild<QWidget*>("manualWindow"); }));
    }
    // The environment belongs to the whole process, so later tests need the old search path back.
    qputenv("PATH", path);
}

TEST_F(MainFrame, TheMenuTellsThePagesAsATabClickDoes) {
    Press(Qt::Key_N);
    QSignalSpy selected(&*Frame, &CMainFrame::WM_PAGE_SELECTED);
    Action("viewPlatform").trigger();
    // Choosing the page already shown must not be announced again: of three steps here, only two
    // give a signal.
    Action("viewPlatform").trigger();
    // The tab at index 3 is data management. Changing it has to check the matching menu action,
    // the reverse of the way taken above.
    Find<QTabWidget>(*Frame, "pageTabs").setCurrentIndex(3);
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0][0].value<Page>(), Page::Platform);
    EXPECT_TRUE(Action("viewDataManagement").isChecked());
}
