#pragma once

#include <QApplication>
#include <QTest>

#include <gmock/gmock.h>

#include "acquisition/engine/playback.h"
#include "acquisition/track_analyze_form.h"
#include "controls/views/my_list.h"
#include "controls/views/tree_ctrl_x.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "support/stored_trial.h"
#include "support/test_workspace.h"
#include "support/widget_driver.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::Truly;

QStringList RowOf(const CMyList& list, int row);

/// A test that a tick finds due is stored once the input that waited meanwhile is in, as the event loop lets it
/// between two ticks. A re-test has no keys, and stores at once.
inline void StoreDueTests(const QObject& window) {
    if (window.findChild<QTimer*>("keyCatchUpTimer"))
        LetTimerRun(window, "keyCatchUpTimer");
}

/// The page on a new experiment with two animals and the arenas "左" and "右", each split into "上" and "下" at
/// y = 240 and measured at 1 mm a pixel. The left animal walks down from y = 100 and has the key A, the right one walks
/// up from y = 400 and has the key B.
///
/// The frame timer is mute: the test steps the frames itself. A notice that it does not take fails it.
class Acquisition : public testing::Test {
protected:
    static constexpr int kFileRate = 25;
    static constexpr double kLeftSpeed = 50;  ///< Pixels a second.
    static constexpr double kRightSpeed = 40;

    Acquisition();
    ~Acquisition() override { EXPECT_THAT(Notices.Take(), IsEmpty()); }

    CPlatform& Platform() { return *Work.CurrentPlatform; }

    // Both give the detector the platform as it is by then.
    void PlayFile(double seconds);
    void PlayCamera();
    /// Steps the frames before that second of the source's clock, or up to the source's end.
    void RunUntil(double seconds);
    /// Steps the file that another page or the replay dialog plays.
    static void Step(QWidget& window, int frames);
    /// The window system's time of an input event that happens now: milliseconds on the machine's clock.
    quint64 EventTime() const;

    /// Adds the animal's next trial under the name that is proposed.
    CTrackRecord& AddTrial(int animal);
    void Start(const CTrackRecord& trial, const QString& channel, const QString& command = "手动开始测试");
    static void StartSelected(QWidget& page, const QString& channel, const QString& command = "手动开始测试");
    void StopTest(const QString& channel) { ChooseFromButton("stopTestButton", channel); }
    /// Opens the replay dialog, does the work in it and leaves it.
    void Replay(const CTrackRecord& trial, const ModalStep& work);

    void ChooseForItem(const QString& item, const QString& entry, const ModalStep& dialog = nullptr);
    void ChooseFromButton(const QString& button, const QString& entry);
    QStringList EnabledEntries(const QString& button);

    /// Takes the one notice of a source that ran out while the tests of these trials ran, naming each of them.
    void TakeCutShortNotice(const QStringList& trialNames);

    QString Text(const QString& label) const;
    TrackItemState StateOf(const CTrackRecord& trial) const;
    StoredTrial ReadBack(const CTrackRecord& trial);

    NoticeRecorder Notices;
    Scene Arenas;
    ScriptedCamera& Camera = *new ScriptedCamera;
    int CameraRate = Playback::kCameraRate;  ///< Frames a second that the camera delivers; set it before it plays.
    TestWorkspace Lab{std::unique_ptr<CameraDevice>(&Camera)};
    Workspace& Work = *Lab;
    CTrackAnalyzeForm Page{Work};
    QTreeWidget& Tree = Find<QTreeWidget>(Page, "trialTree");
    Playback& Source = *Page.findChild<Playback*>();
    int ResultChanges = 0;

private:
    void Play(VideoSource source);
    /// On the clock of the camera, which delivers a frame at each of its ticks.
    std::chrono::steady_clock::time_point TickTime(int tick) const;

    int CameraTicks = 0;
    int CameraStart = 0;  ///< The tick at which the camera began to play.
    /// How long files have played: the machine's clock runs on by a frame period with each file frame.
    std::chrono::milliseconds FileTime{0};
};
