#pragma once

#include <QObject>
#include <QTimer>

#include "acquisition/engine/ended_test.h"
#include "acquisition/engine/frame_pipeline.h"
#include "acquisition/engine/key_press_list.h"
#include "acquisition/engine/playback.h"
#include "video/video_recorder.h"

class Workspace;

/// The tests that run on a playing source, one a channel: their start, their frames, their manual events, their
/// recording, and their end with everything that is stored. Nothing here waits for the operator.
class ChannelTests : public QObject {
    Q_OBJECT

public:
    ChannelTests(Workspace& workspace, const Playback& source, QObject* parent = nullptr);

    /// Arms the trial's test in the channel, or tells the operator why not. Only a camera is recorded.
    void StartChannelTest(CTrackRecord& trial, int channel, StartMode mode, bool record);
    /// Ends the channel's test, if it runs one, and stores the trial when it has points.
    void EndChannelTest(int channel);
    /// Ends every test and notes in `ended` what came of each. An exception while one ends does not keep the others
    /// from being stored; it is passed on afterwards, and a test that it cut short before the store stays noted as
    /// not stored. Then waits until the recording is whole under its final name.
    void EndAll(std::vector<EndedTest>& ended, Recount recount);
    /// Ends every test because the source gave out, and tells the operator in one notice which of them it cut short
    /// of the platform's end time, and how long each was tested.
    void EndAllAtSourceEnd();

    /// Records the source's present frame, runs it through the pipeline, and ends the tests that are due.
    ///
    /// A test that is due takes no further frame, but is stored only once the window system's input that was queued
    /// meanwhile has been handed over: after a wait of the window's thread, the frames of the wait come out at one
    /// tick, and the keys used in the wait may come out after it. A short timer, started when the frames are done,
    /// comes after that input in either of Qt's event loops. Every other end, a start and a stop among them, first
    /// stores the tests that wait so.
    std::vector<Sighting> ProcessFrame(cv::Mat& frame);

    // Keys are upper-case letters, and their times are seconds on the source's clock of the moments at which they went
    // down and came up, whenever the window's thread gets to them. An event lasts from the press to the release, within
    // its trial: it is logged once the trial has reached the release, or when the trial ends, at its last point. Its
    // start and its end are each kept to the hundredth of a second at which the trial's events are stored.
    bool IsManualKey(char key) const { return FindKeyChannel(key) >= 0; }
    /// A press, or a repeat of a key that went down then. A key that is held keeps its first press.
    void OnManualEventKeyDown(char key, double pressTime);
    /// Notes when the key seems to have come up, or takes that back. It gives the event its end, but logs nothing.
    void SetKeyLifted(char key, std::optional<double> liftTime);
    void OnManualEventKeyUp(char key);
    /// Every key is up, from now.
    void ReleaseAllKeys();

    const CTestRunMap& GetRunning() const { return Running; }
    /// Some test runs, or is due and waits for its keys.
    bool HasTests() const { return !Running.IsEmpty() || !Due.empty(); }
    CVideoRecorder& GetRecorder() { return Recorder; }
    bool IsRunning(const CTrackRecord& trial) const;

signals:
    void TestStarted(int channel, const CTrackRecord& trial);
    /// The trial is tested now, unless it was empty.
    void TestEnded(int channel, const CTrackRecord& trial);
    void EventLogged(const QString& channelName, const EventLogEntry& event);

private:
    /// A test that has taken its last frame and waits for the keys that were used before its end.
    struct DueTest {
        int Channel = -1;
        CTrackRecord* Trial = nullptr;
        CTrackAnalysis* Analysis = nullptr;
        bool Tested = false;  ///< It has points.
    };

    bool MayStart(const CTrackRecord& trial, int channel) const;
    /// Sets `end` before the page hears of it.
    void EndChannelTest(int channel, Recount recount, TestEnd& end);
    /// Stops the channel's test, which then only waits to be stored. False when the channel runs none.
    bool StopTest(int channel);
    /// Logs the keys of the test that are still held, and stores it. Sets `end` before the page hears of it.
    void StoreDueTest(DueTest test, Recount recount, TestEnd& end);
    /// Stores every test that waits for its keys.
    void StoreDueTests();
    /// The running channel that enables the key, else the due one; −1 when there is neither.
    int FindKeyChannel(char key) const;
    /// The trial that the channel's keys go to: the one it runs, or the one that waits for its keys.
    CTrackRecord* FindKeyTrial(int channel) const;
    /// Logs the presses that are up by their trials' newest points.
    void LogKeysUp();
    /// Logs the press as an event of the trial that ends at `lift`, or at the trial's last point if that is earlier.
    void LogKey(CTrackRecord& trial, const KeyPress& press, double lift);
    /// Gives the trials whose recording got its final name that name, all at once. False when it could not be stored;
    /// then none of them has it.
    bool StoreVideoFileNames(const std::vector<CTrackRecord*>& renamed, const QString& fileName);

    Workspace& Work;
    const Playback& Source;
    CTestRunMap Running;
    FramePipeline Pipeline{Running, FramePipeline::Kind::Live};
    CVideoRecorder Recorder{FreeSpaceOf, [this](const auto& renamed, const QString& fileName) {
                                return StoreVideoFileNames(renamed, fileName);
                            }};
    CKeyPressList Keys;
    std::vector<DueTest> Due;
    QTimer* KeyCatchUp;
};
