#pragma once

#include <optional>

#include "acquisition/engine/frame_pipeline.h"

class Workspace;

/// Tests a trial again on the frames of its recording. It works on a copy, so the trial and its stored results stay
/// as they are until a re-test ends with points.
class ReTest {
public:
    ReTest(Workspace& workspace, CTrackRecord& trial) : Work(workspace), Trial(trial), Scratch(trial) {}

    /// Arms the test at that second of the recording, unless the platform lacks the trial's channel.
    void Start(double elapsed);
    /// Marks the animals in the frame, also while no test runs. Returns the point that the test took from it.
    std::optional<Sighting> ReTestFrame(cv::Mat& frame, double elapsed);
    /// Ends the test, if one runs. True when its results replaced the trial's.
    bool Stop();

    bool IsRunning() const { return !Running.IsEmpty(); }

private:
    int Channel() const;

    Workspace& Work;
    CTrackRecord& Trial;
    CTrackRecord Scratch;
    CTrackAnalysis ScratchAnalysis;
    CTestRunMap Running;
    FramePipeline Pipeline{Running, FramePipeline::Kind::ReTest};
};
