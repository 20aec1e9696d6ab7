#include "results/table/stored_trials.h"

#include <algorithm>
#include <cmath>

#include "model/analysis/time_segment_analyzer.h"
#include "workspace/workspace.h"

namespace {

using TrialWork = std::function<void(CTrackRecord&, CTrackAnalysis&)>;

void ForEachTestedTrial(Workspace& workspace, const Progress& progress, const TrialWork& work) {
    std::vector<TrackEntry> trials = workspace.TrackStore.GetTracks();
    std::erase_if(trials, [](const TrackEntry& trial) { return !trial.Record->Tested; });
    if (!workspace.CurrentPlatform || trials.empty())
        return;

    int shown = 0;
    for (std::size_t i = 0; i < trials.size(); ++i) {
        work(*trials[i].Record, *trials[i].Analysis);
        trials[i].Record->ReleaseBuffers();
        if (const int percent = static_cast<int>(100 * (i + 1) / trials.size()); percent != shown)
            progress(shown = percent);
    }
    progress(0);
}

TrialResult ReadTrial(const Workspace& workspace, CTrackRecord& record, const CTrackAnalysis& analysis) {
    TrialResult trial{.MouseName = record.MouseName,
                      .TrackName = record.TrackName,
                      .ChannelName = record.GetChannelName(),
                      .TrackDate = record.TrackDate,
                      .TrackDuration = record.TrackDuration,
                      .Indices = analysis,
                      .TriggerLatency = analysis.Trigger.ValidLatency};
    // Only the columns of manual keys need the events, and reading them is most of a rebuild's work.
    if (!workspace.CurrentPlatform->GetManualEventKeys().empty() && workspace.TrackStore.LoadEvents(record))
        trial.Events = record.EventLog;
    return trial;
}

bool LoadPoints(const Workspace& workspace, CTrackRecord& record) {
    return workspace.TrackStore.LoadPoints(record) && !record.IsEmpty();
}

bool SameValue(float stored, float fresh) {
    return stored == fresh || (std::isnan(stored) && std::isnan(fresh));
}

/// Compares what is stored of a record; the working state of a pass is not.
bool SameStatistics(const ZoneStatistics& stored, const ZoneStatistics& fresh) {
    static constexpr float ZoneStatistics::*kValues[] = {
        &ZoneStatistics::Duration,          &ZoneStatistics::Distance,
        &ZoneStatistics::Latency,           &ZoneStatistics::Speed,
        &ZoneStatistics::Immobility,        &ZoneStatistics::MaxSpeed,
        &ZoneStatistics::DistanceRate,      &ZoneStatistics::DurationRate,
        &ZoneStatistics::StillDurationRate, &ZoneStatistics::MaxVisitDuration,
        &ZoneStatistics::MinVisitDuration,  &ZoneStatistics::FirstLeaveTime,
        &ZoneStatistics::LatencyDistance,
    };
    return stored.ZoneName == fresh.ZoneName && stored.Visits == fresh.Visits &&
           std::ranges::all_of(kValues, [&](auto value) { return SameValue(stored.*value, fresh.*value); });
}

bool SameInterestValues(const CInterestAreaIndex& stored, const CInterestAreaIndex& fresh) {
    static constexpr float InterestValues::*kValues[] = {
        &InterestValues::MovingTowordsTime, &InterestValues::Latency,           &InterestValues::TouchDuration,
        &InterestValues::MaxDistance,       &InterestValues::MinDistance,       &InterestValues::AverageDistance,
        &InterestValues::OccupyDuration,    &InterestValues::HeadTouchDuration, &InterestValues::HeadLatency,
    };
    const InterestValues a = stored.GetValues();
    const InterestValues b = fresh.GetValues();
    return stored.GetName() == fresh.GetName() && a.TouchTimes == b.TouchTimes &&
           a.HeadTouchTimes == b.HeadTouchTimes &&
           std::ranges::all_of(kValues, [&](auto value) { return SameValue(a.*value, b.*value); });
}

/// Whether the trial's stored indices are those that its loaded points give under the platform's present settings.
/// They are not once a setting that they rest on has changed and the trials were not refreshed since; rows computed
/// now would then stand beside latencies and whole-trial numbers of the old setting. The trigger's latency is left
/// out, as the refresh keeps it.
bool HoldsPresentIndices(const CPlatform& platform, const CTrackRecord& record, const CTrackPass& stored) {
    // Without its channel the trial has no segments anyway.
    if (!platform.FindChannel(record.GetChannelName()))
        return true;
    // A copy, as the recomputation sets the trial's duration.
    CTrackRecord copy = record;
    CTrackAnalysis fresh;
    fresh.Recompute(platform, copy);
    if (!SameStatistics(stored.GetTrackStatistics(), fresh.GetTrackStatistics()) ||
        stored.GetZoneCount() != fresh.GetZoneCount() || stored.GetInterestCount() != fresh.GetInterestCount())
        return false;
    for (int zone = 0; zone < fresh.GetZoneCount(); ++zone)
        if (!SameStatistics(stored.GetZoneStatistics(zone), fresh.GetZoneStatistics(zone)))
            return false;
    for (int index = 0; index < fresh.GetInterestCount(); ++index)
        if (!SameInterestValues(stored.GetInterestIndex(index), fresh.GetInterestIndex(index)))
            return false;
    return true;
}

}  // namespace

std::vector<TrialResult> ReadWholeTrials(Workspace& workspace) {
    std::vector<TrialResult> trials;
    const Progress unseen = [](int) {};
    ForEachTestedTrial(workspace, unseen, [&](CTrackRecord& record, const CTrackAnalysis& analysis) {
        trials.push_back(ReadTrial(workspace, record, analysis));
    });
    return trials;
}

std::vector<TrialResult> AnalyseTimeSegments(Workspace& workspace, const Progress& progress) {
    std::vector<TrialResult> trials;
    ForEachTestedTrial(workspace, progress, [&](CTrackRecord& record, const CTrackAnalysis& analysis) {
        const CPlatform& platform = *workspace.CurrentPlatform;
        TrialResult& trial = trials.emplace_back(ReadTrial(workspace, record, analysis));
        CTimeSegmentAnalyzer analyzer(platform);
        if (LoadPoints(workspace, record)) {
            trial.Outdated = !HoldsPresentIndices(platform, record, analysis);
            analyzer.Bind(record, analysis);
            if (!trial.Outdated)
                analyzer.Run();
        }
        for (const auto& [segment, indices] : analyzer.GetSegments())
            trial.Segments.push_back({segment, indices});
        // A trial that cannot be analysed keeps its rows, or nobody would miss it.
        if (trial.Segments.empty())
            for (const TimeSegment& segment : platform.GetTimeSegments())
                trial.Segments.push_back({segment, std::nullopt});
    });
    return trials;
}

bool RecomputeTrials(Workspace& workspace, const Progress& progress) {
    if (workspace.TrackStore.IsEmpty())
        return true;
    // Indices computed on a platform that cannot be stored would belong to no stored platform, and a trigger on a lost
    // zone would give wrong latencies. What waits to be stored is stored all the same.
    if (workspace.CurrentPlatform && !workspace.CurrentPlatform->Validate()) {
        workspace.StoreUnsavedTrials();
        return false;
    }
    // If this fails the changes stay pending, and the next save tries again.
    workspace.StorePlatform();
    ForEachTestedTrial(workspace, progress, [&](CTrackRecord& record, CTrackAnalysis& analysis) {
        if (LoadPoints(workspace, record)) {
            analysis.Recompute(*workspace.CurrentPlatform, record);
            workspace.StoreTrial(record);
        }
    });
    return true;
}
