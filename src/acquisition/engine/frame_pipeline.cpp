#include "acquisition/engine/frame_pipeline.h"

#include <algorithm>

#include "video/frame_marks.h"

namespace {

/// From the body centre.
const cv::Point kLabelOffset(5, 5);

}  // namespace

FrameOutcome FramePipeline::ProcessFrame(CBrenquist& detector, const CPlatform& platform, cv::Mat& frame,
                                         double elapsed) {
    // The detector finds at most one animal a channel, so no arena goes short.
    Targets.resize(platform.GetChannelCount());
    Targets.resize(detector.Brenquist(frame, Targets));

    FrameOutcome outcome;
    std::vector<int> seen;
    for (const BQ_MouseTarget& target : Targets) {
        MarkTarget(frame, target);
        // Where outlines overlap, a second detection can fall to a test that the first has just ended.
        if (std::ranges::count(outcome.DueChannels, CTestRunMap::FindChannelAt(platform, target.Body.x, target.Body.y)))
            continue;
        std::optional<TargetReport> report = Tests.ProcessTarget(platform, elapsed, target);
        if (!report)
            continue;
        seen.push_back(report->Channel);
        if (report->EndsTest) {
            outcome.DueChannels.push_back(report->Channel);
            continue;
        }
        if (report->IsImmobile())
            DrawLabel(frame, "静止", target.Body + kLabelOffset);
        outcome.Sightings.push_back({target.Body, std::move(*report)});
    }
    if (Live)
        std::ranges::copy(Tests.ProcessUnseen(platform, elapsed, seen), std::back_inserter(outcome.DueChannels));
    return outcome;
}
