// A run of the program that an exception ends in the middle of a running test. It opens the experiment that the
// calling test has prepared, starts the first animal's trial on its video file, and once the trial has points, a
// handler throws in the middle of a frame, or one of the program's own threads does: the recorder's writer, or the
// reader of a camera that it works on in place of a file. It leaves the run as the program does.
//
//     failing_run <program folder> <user> <database> error|memory|failed-store|earlier-failed-store|
//                 failing-message|recorder-thread|camera-reader|allocation:N|message:N
//
// Every notice goes to standard output, each ended by a zero byte. With allocation:N, the ending's N-th allocation
// fails, as it would for want of memory; with message:N, the N-th from when the message of the failure is given,
// which the program's message boxes then show, and an operator reads and closes. N = 0 fails none, and gives the
// count of the allocations on standard error.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <thread>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "acquisition/engine/channel_tests.h"
#include "app/failure_ending.h"
#include "app/frame/main_frame.h"
#include "app/ravenfold_application.h"
#include "base/thread_failure.h"
#include "controls/dialogs/message_box_sink.h"
#include "support/modal_driver.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "support/test_program_folder.h"
#include "workspace/workspace.h"

namespace {

/// Fails one allocation of the window's thread, counted from when it is armed.
namespace injected {
std::atomic<bool> Armed = false;
std::atomic<long> Left = 0;  ///< Before the one that fails; negative when none is to fail.
std::atomic<long> Counted = 0;
std::thread::id Thread;

void Arm(long failing) {
    Thread = std::this_thread::get_id();
    Counted = 0;
    Left = failing - 1;
    Armed = true;
}

void Disarm() {
    Armed = false;
}
}  // namespace injected

void* Allocate(std::size_t size) {
    if (injected::Armed && std::this_thread::get_id() == injected::Thread) {
        ++injected::Counted;
        if (injected::Left-- == 0)
            throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

/// Under the address sanitizer, memory that its own operator new gave out before these took over comes back to them
/// and goes to free, which it would take for a mismatch.
extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}

namespace {

/// The program's message boxes, with the allocations counted from when the failure's message is given.
class ArmingSink : public NoticeSink {
public:
    ArmingSink(MessageBoxSink& boxes, long failing) : Boxes(boxes), Failing(failing), Previous(SetNoticeSink(this)) {}
    ~ArmingSink() override { SetNoticeSink(Previous); }
    void Show(const Notice& notice) override {
        if (notice.Caption == "程序出错")
            injected::Arm(Failing);
        Boxes.Show(notice);
    }
    Answer Ask(const Notice& question, bool mayCallOff) override { return Boxes.Ask(question, mayCallOff); }

private:
    MessageBoxSink& Boxes;
    long Failing;
    NoticeSink* Previous;
};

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

    static void Print(const QString& text) {
        std::fputs(qUtf8Printable(text), stdout);
        std::fputc(0, stdout);
        std::fflush(stdout);
    }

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
    // A failure of one allocation in the ending, or in the message, after the second trial's test has failed.
    const bool allocation = hook.startsWith("allocation:"), message = hook.startsWith("message:");
    const long failing = hook.section(':', 1).toLong();
    const bool twoTrials = allocation || message;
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
        if (twoTrials)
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
        if (hook == "earlier-failed-store" || twoTrials) {
            // The test ends on a full disk, say, and its trial waits in memory for Save.
            SetSavesFail(work.DbConnection, true);
            tests->EndChannelTest(0);
            SetSavesFail(work.DbConnection, false);
        }
        if (twoTrials) {
            tests->StartChannelTest(*second, 0, StartMode::Manual, false);
            return;
        }
        throw std::runtime_error("thrown by the test");
    });
    application.Run();
    camera.reset();
    if (!application.HasFailed())
        return EXIT_SUCCESS;
    // As the program ends: the message waits in its box until the operator has read it.
    MessageBoxSink boxes;
    std::optional<ArmingSink> arming;
    if (message)
        arming.emplace(boxes, failing);
    else
        SetNoticeSink(&notices);
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                PrintedNotices::Print(box->text().remove(QChar(0x200B)));
                box->findChild<QPushButton*>("okButton")->click();
            }
    });
    reader.start(50);
    if (allocation)
        injected::Arm(failing);
    EndAfterFailure(application, &frame);
    if (allocation)
        injected::Disarm();
    if (message && failing == 0)
        boxes.WaitUntilRead();
    if ((allocation || message) && failing == 0)
        std::fprintf(stderr, "allocations: %ld\n", injected::Counted.load());
    ExitAfterFailure(boxes);
}
