// A run of the program that an exception ends in the middle of a running test. It opens the experiment that the
// calling test has prepared, starts the first animal's trial on its video file, and once the trial has points, a
// handler throws in the middle of a frame, or one of the program's own threads does: the recorder's writer, or the
// reader of a camera that it works on in place of a file. It leaves the run as the program does.
//
//     failing_run <program folder> <user> <database> error|memory|failed-store|earlier-failed-store|
//                 second-exception|failing-message|recorder-thread|camera-reader
//
// Every notice goes to standard output, each ended by a zero byte.

#include <atomic>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <thread>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTest>

#include "acquisition/engine/channel_tests.h"
#include "app/failure_ending.h"
#include "app/frame/main_frame.h"
#include "app/ravenfold_application.h"
#include "base/thread_failure.h"
#include "support/modal_driver.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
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
constexpr int kCameraRate = 15;

/// A camera with a reader thread of its own, as the machine's cameras have, that sees the animal circle.
class CirclingCamera {
public:
    explicit CirclingCamera(ScriptedCamera& camera) : Camera(camera) {
        Reader = std::thread([this] {
            RunHandingOverFailure([this] {
                const Scene scene{.Animals = {{Circling({320, 240}, 150, 6), 50}}};
                for (int frame = 0; !Stopping; ++frame) {
                    if (ShallFail)
                        throw std::bad_alloc();
                    Camera.Deliver(scene.Render(static_cast<double>(frame) / kCameraRate),
                                   std::chrono::steady_clock::now());
                    std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kCameraRate));
                }
            });
        });
    }
    ~CirclingCamera() {
        Stopping = true;
        Reader.join();
    }

    std::atomic<bool> ShallFail = false;

private:
    ScriptedCamera& Camera;
    std::atomic<bool> Stopping = false;
    std::thread Reader;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CRavenfoldApplication application(argc, argv);
    if (argc != 5)
        return kSetUpFailed;
    const QString folder = argv[1], hook = argv[4];
    PrintedNotices notices;
    notices.FailingMessage = hook == "failing-message";
    auto device = std::make_unique<ScriptedCamera>();
    ScriptedCamera& scripted = *device;
    Workspace work(argv[2], argv[3], ReadDatabasePassword(folder), std::move(device));
    const bool onCamera = hook == "recorder-thread" || hook == "camera-reader";
    std::optional<CirclingCamera> camera;
    CMainFrame frame(work, folder);
    frame.resize(1366, 740);

    try {
        ShowWindow(frame);
        RunModal([&] { QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier); },
                 {ChooseFile(work.UserDataFolder + "/temp.ravenfold")});
        // The platform's camera is open now.
        if (onCamera)
            camera.emplace(scripted);
        frame.findChild<QAction*>("viewTrackEvents")->trigger();
        Find<QCheckBox>(frame, "recordCheck").setChecked(onCamera);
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
        if (hook == "camera-reader") {
            camera->ShallFail = true;
            return;
        }
        if (hook == "recorder-thread") {
            frame.findChild<ChannelTests*>()->GetRecorder().SetEncoder(
                [](CAviWriter&, const cv::Mat&) { throw std::runtime_error("thrown by the encoder"); });
            return;
        }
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
    camera.reset();
    return application.HasFailed() ? EndAfterFailure(application, &frame) : EXIT_SUCCESS;
}
