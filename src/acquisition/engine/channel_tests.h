#pragma once

#include <QObject>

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
    ChannelTests(Workspace& workspace, const Playback& source, QObject* parent = nullptr)
        : QObject(parent), Work(workspace), Source(source) {}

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
    std::vector<Sighting> ProcessFrame(cv::Mat& frame);

    // Keys are upper-case letters, and their times are seconds on the source's clock of the moments at which they went
    // down and came up, whenever the window's thread gets to them. An event lasts from the press to the release, within
    // its trial: it is logged once the trial has reached the release, or when the trial ends, at its last point.
    bool IsManualKey(char key) const { return FindKeyChannel(key) >= 0; }
    /// A press, or a repeat of a key that went down then. A key that is held keeps its first press.
    void OnManualEventKeyDown(char key, double pressTime);
    /// Notes when the key seems to have come up, or takes that back. It gives the event its end, but logs nothing.
    void SetKeyLifted(char key, std::optional<double> liftTime);
    void OnManualEventKeyUp(char key);
    /// Every key is up, from now.
    void ReleaseAllKeys();

    const CTestRunMap& GetRunning() const { return Running; }
    CVideoRecorder& GetRecorder() { return Recorder; }
    bool IsRunning(const CTrackRecord& trial) const;

signals:
    void TestStarted(int channel, const CTrackRecord& trial);
    /// The trial is tested now, unless it was empty.
    void TestEnded(int channel, const CTrackRecord& trial);
    void EventLogged(const QString& channelName, const EventLogEntry& event);

private:
    bool MayStart(const CTrackRecord& trial, int channel) const;
    /// Sets `end` before the page hears of it.
    void EndChannelTest(int channel, Recount recount, TestEnd& end);
    /// The running channel that enables the key, or −1.
    int FindKeyChannel(char key) const;
    /// Logs the presses that are up by their trials' newest points.
    void LogKeysUp();
    /// Logs the press as an event of its trial that ends at `lift`, or at the trial's last point if that is earlier.
    void LogKey(const KeyPress& press, double lift);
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
};
