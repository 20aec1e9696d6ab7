#include "results/table/stored_trials.h"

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
            analyzer.Bind(record, analysis);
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
