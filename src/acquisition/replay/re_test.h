#pragma once

#include <optional>

#include "acquisition/engine/frame_pipeline.h"
#include "video/recorded_frames.h"

class Workspace;

/// Tests a trial again on the frames of its recording. It works on a copy, so the trial and its stored results stay
/// as they are until a re-test ends with points.
///
/// It takes exactly the frames that the camera gave, at the times at which the live test took them, as the
/// recording's frames text tells (video/recorded_frames.h); the repeats that only hold the file's time go through
/// nothing. A recording from before such texts cannot tell its repeats or the camera's own times: then every frame
/// counts, frame k at k / rate, and a re-test gives the live test's numbers only where the camera kept its rate.
class ReTest {
public:
    ReTest(Workspace& workspace, CTrackRecord& trial) : Work(workspace), Trial(trial), Scratch(trial) {}

    /// Before the recording's first frame.
    void OpenRecording(const QString& path, int fps);
    /// Arms the test, unless the platform lacks the trial's channel: the next frame that the camera gave is the first
    /// that can start it. Before the frame at which the live test was armed, if the recording tells it, it arms there.
    void Start();
    /// Takes frame `fileFrame` (from 0) of the recording. Marks the animals in a frame that the camera gave, also while
    /// no test runs, and returns the point that the test took from it.
    std::optional<Sighting> ReTestFrame(cv::Mat& frame, qint64 fileFrame);
    /// Ends the test, if one runs. True when its results replaced the trial's.
    bool Stop();

    bool IsRunning() const { return !Running.IsEmpty(); }

private:
    int Channel() const;
    /// The camera's time of the file's frame; nothing for a repeat.
    std::optional<double> TimeOf(qint64 fileFrame) const;

    Workspace& Work;
    CTrackRecord& Trial;
    CTrackRecord Scratch;
    CTrackAnalysis ScratchAnalysis;
    CTestRunMap Running;
    FramePipeline Pipeline{Running, FramePipeline::Kind::ReTest};

    std::optional<RecordedFrames> Frames;
    int Fps = 1;
    std::optional<double> LastTime;  ///< Of the last frame taken that the camera gave.
};
