#include "acquisition/replay/re_test.h"

#include "acquisition/engine/trials.h"
#include "workspace/workspace.h"

int ReTest::Channel() const {
    return Work.CurrentPlatform->FindChannelIndex(Trial.GetChannelName());
}

void ReTest::Start(double elapsed) {
    Scratch = Trial;
    // Its place in the recording is not the live test's, and a re-test of the whole file needs none.
    Scratch.RecordingOrigin.reset();
    Running.Start(*Work.CurrentPlatform, Channel(), Scratch, ScratchAnalysis, StartMode::Manual, elapsed);
    ScratchAnalysis.OpenEnded = true;
}

std::optional<Sighting> ReTest::ReTestFrame(cv::Mat& frame, double elapsed) {
    const FrameOutcome outcome = Pipeline.ProcessFrame(*Work.AnimalDetector, *Work.CurrentPlatform, frame, elapsed);
    if (outcome.Sightings.empty())
        return std::nullopt;
    return outcome.Sightings.back();
}

bool ReTest::Stop() {
    if (!Running.StopChannelTest(Channel()))
        return false;
    Trial = std::move(Scratch);
    *Work.TrackStore.FindAnalysis(Trial.TrackName) = ScratchAnalysis;
    StoreTestedTrial(Work, Trial);
    return true;
}
