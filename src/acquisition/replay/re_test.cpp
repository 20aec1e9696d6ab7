#include "acquisition/replay/re_test.h"

#include <algorithm>

#include "acquisition/engine/trials.h"
#include "workspace/workspace.h"

int ReTest::Channel() const {
    return Work.CurrentPlatform->FindChannelIndex(Trial.GetChannelName());
}

void ReTest::OpenRecording(const QString& path, int fps) {
    Frames = RecordedFrames::Read(path);
    Fps = std::max(fps, 1);
    LastTime.reset();
}

std::optional<double> ReTest::TimeOf(qint64 fileFrame) const {
    return Frames ? Frames->TimeOf(fileFrame) : std::optional(static_cast<double>(fileFrame) / Fps);
}

void ReTest::Start() {
    // A test starts only on a frame later than its arming. Before any frame, with nothing told, it arms a frame period
    // before the first, as the live test was armed at most a frame before it.
    const std::optional<double> live = Frames ? Frames->ArmTimeOf(Trial.TrackName) : std::nullopt;
    double armTime = live.value_or(TimeOf(0).value_or(0) - 1.0 / Fps);
    if (LastTime)
        armTime = live ? std::max(*live, *LastTime) : *LastTime;
    Scratch = Trial;
    // Its place in the recording is not the live test's, and a re-test of the whole file needs none.
    Scratch.RecordingOrigin.reset();
    Running.Start(*Work.CurrentPlatform, Channel(), Scratch, ScratchAnalysis, StartMode::Manual, armTime);
    ScratchAnalysis.OpenEnded = true;
}

std::optional<Sighting> ReTest::ReTestFrame(cv::Mat& frame, qint64 fileFrame) {
    const std::optional<double> time = TimeOf(fileFrame);
    if (!time)
        return std::nullopt;
    LastTime = time;
    const FrameOutcome outcome = Pipeline.ProcessFrame(*Work.AnimalDetector, *Work.CurrentPlatform, frame, *time);
    if (outcome.Sightings.empty())
        return std::nullopt;
    return outcome.Sightings.back();
}

bool ReTest::Stop() {
    if (!Running.StopChannelTest(Channel()))
        return false;
    // The trial was tested when its recording was made; the re-test only counts its frames again.
    Scratch.TrackDate = Trial.TrackDate;
    Trial = std::move(Scratch);
    *Work.TrackStore.FindAnalysis(Trial.TrackName) = ScratchAnalysis;
    StoreTestedTrial(Work, Trial);
    return true;
}
