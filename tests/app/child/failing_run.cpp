// A run of the program that an exception ends in the middle of a running test. It opens the experiment that the
// calling test has prepared, starts the first animal's trial on its video file, and once the trial has points, a
// handler throws in the middle of a frame. It leaves the run as the program does.
//
//     failing_run <program folder> <user> <database> error|memory|failed-store|earlier-failed-store|
//                 second-exception|failing-message|thread
//
// Every notice goes to standard output, each ended by a zero byte.

#include <cstdio>
#include <new>
#include <stdexcept>
#include <thread>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "acquisition/engine/channel_tests.h"
#include "app/failure_ending.h"
#include "app/frame/main_frame.h"
#include "app/ravenfold_application.h"
#include "support/modal_driver.h"
#include "support/test_program_folder.h"
#include "workspace/workspace.h"

namespace {

/// What the operator would read.
class PrintedNotices : public NoticeSink {
public:
    PrintedNotices() { SetNoticeSink(this); }
    void Show(const Notice& notice) override {
        Print(notice.Text);
        if (FailingMessage && notice.Caption == "程序出错")
            throw std::bad_alloc();
    }
    Answer Ask(const Notice& question, bool) override {
        Print(question.Text);
        return Answer::Yes;
    }

private:
    static void Print(const QString& text) {
        std::fputs(qUtf8Printable(text), stdout);
        std::fputc(0, stdout);
        std::fflush(stdout);
    }

public:
    /// The message that tells of the failure throws, as it would for want of memory.
    bool FailingMessage = false;
};

constexpr int kPointsBeforeFailure = 20;
constexpr int kSetUpFailed = 2;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CRavenfoldApplication application(argc, argv);
    if (argc != 5)
        return kSetUpFailed;
    const QString folder = argv[1];
    QString hook = argv[4];
    PrintedNotices notices;
    notices.FailingMessage = hook == "failing-message";
    Workspace work(argv[2], argv[3], ReadDatabasePassword(folder));
    CMainFrame frame(work, folder);
    frame.resize(1366, 740);

    try {
        ShowWindow(frame);
        RunModal([&] { QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier); },
                 {ChooseFile(work.UserDataFolder + "/temp.ravenfold")});
        frame.findChild<QAction*>("viewTrackEvents")->trigger();
        auto& tree = Find<QTreeWidget>(frame, "trialTree");
        RunModal([&] { RightClickTreeItem(tree, {"对照组-动物 1"}); },
                 {ChooseMenuItem("添加新轨迹"), PressButton("okButton")});
        if (hook == "second-exception")
            RunModal([&] { RightClickTreeItem(tree, {"对照组-动物 1"}); },
                     {ChooseMenuItem("添加新轨迹"), PressButton("okButton")});
        ClickTreeItem(tree, {"对照组-动物 1-1"});
        Click(frame, "playButton");
        frame.findChild<QMenu*>("startMenu")->actions().first()->menu()->actions().first()->trigger();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return kSetUpFailed;
    }
    const CTrackRecord* trial = work.TrackStore.FindRecord("对照组-动物 1-1");
    if (!trial || !work.AnalysisRunning)
        return kSetUpFailed;

    auto* tests = frame.findChild<ChannelTests*>();
    CTrackRecord* second = work.TrackStore.FindRecord("对照组-动物 1-2");
    // The second trial's end, which only the failure's ending brings, throws again.
    QObject::connect(tests, &ChannelTests::TestEnded, [&](int, const CTrackRecord& ended) {
        if (&ended == second)
            throw std::runtime_error("thrown while the tests end");
    });

    // The behaviour list has taken the event, and the frame is not yet done: the tests that are due have not been
    // ended, nor has the frame been shown.
    QObject::connect(tests, &ChannelTests::EventLogged, [&] {
        if (second && tests->IsRunning(*second)) {
            if (second->Points.GetCount() >= kPointsBeforeFailure)
                throw std::runtime_error("thrown by the test");
            return;
        }
        if (trial->Points.GetCount() < kPointsBeforeFailure)
            return;
        if (hook == "memory")
            throw std::bad_alloc();
        if (hook == "thread") {
            // As a worker thread hands over what it caught, once.
            hook = "handed over";
            std::thread([] {
                try {
                    throw std::bad_alloc();
                } catch (...) {
                    QMetaObject::invokeMethod(
                        qApp, [error = std::current_exception()] { std::rethrow_exception(error); },
                        Qt::QueuedConnection);
                }
            }).join();
            return;
        }
        if (hook == "handed over")
            return;
        if (hook == "failed-store")
            SetSavesFail(work.DbConnection, true);
        if (hook == "earlier-failed-store" || hook == "second-exception") {
            // The test ends on a full disk, say, and its trial waits in memory for Save.
            SetSavesFail(work.DbConnection, true);
            tests->EndChannelTest(0);
            SetSavesFail(work.DbConnection, false);
        }
        if (hook == "second-exception") {
            tests->StartChannelTest(*second, 0, StartMode::Manual, false);
            return;
        }
        throw std::runtime_error("thrown by the test");
    });
    application.Run();
    return application.HasFailed() ? EndAfterFailure(application, &frame) : EXIT_SUCCESS;
}
