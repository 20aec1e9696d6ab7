#pragma once

#include <optional>
#include <vector>

#include "model/analysis/track_pass.h"

/// What was measured in one tested trial. It is a copy, so rows can be made from it without going back to the
/// database, and whatever happens to the trial meanwhile.
struct TrialResult {
    struct SegmentResult {
        TimeSegment Segment;
        std::optional<CTrackPass> Indices;  ///< Empty when the trial's points could not be read.
    };

    QString MouseName;
    QString TrackName;
    QString ChannelName;
    QString TrackDate;
    float TrackDuration = 0;

    CTrackPass Indices;  ///< Of the whole trial.
    float TriggerLatency = kNotYet;
    std::optional<CEventLog> Events;  ///< Empty when they were not read.
    /// Its stored indices are not what the platform's present settings give, so its segments have no indices until
    /// the trials are refreshed.
    bool Outdated = false;
    std::vector<SegmentResult> Segments;
};
