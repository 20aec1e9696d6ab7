/*
 * Computes a trial's indices and decides when its test starts and ends. A live test goes through
 * StartLive, a start check per frame, UpdateLive per new point and then Finish. Recompute feeds
 * the stored points through the same steps, so both ways sum up alike.
 */
#include "model/analysis/track_analysis.h"

bool CTrackAnalysis::Setup(const CPlatform& platform, const QString& channelName) {
    const ChannelHandle channel = platform.FindChannel(channelName);
    if (!channel)
        return false;
    // Replaces the base part only. Trigger and the start state survive, which is how Recompute
    // keeps the trigger's latency.
    CTrackPass::operator=(CTrackPass(platform, *channel));
    return true;
}

void CTrackAnalysis::StartLive(const CPlatform& platform, CTrackRecord& record, StartMode mode, double armTime) {
    if (!Setup(platform, record.GetChannelName()))
        return;
    record.ClearPoints();
    record.ClearEvents();
    CountWindowsLike(record);
    AutomaticStart = mode == StartMode::Automatic;
    ArmTime = armTime;
    Started = OpenEnded = false;
    Elapsed = 0;
    Trigger.Init(platform, record.GetChannelName());
}

bool CTrackAnalysis::IsStartDelayOver(const CPlatform& platform, double time) const {
    return SecondsBetween(ArmTime, time) > static_cast<float>(platform.StartDelay);
}

bool CTrackAnalysis::CheckStart(const CPlatform& platform, double time) {
    if (!AutomaticStart && IsStartDelayOver(platform, time))
        Started = true;
    return Started;
}

DelayCheck CTrackAnalysis::CheckDelays(const CPlatform& platform, const CTrackRecord& record, double time) {
    // The end delay counts from the record's StartTime, the start delay below from ArmTime.
    if (Started)
        return SecondsBetween(record.StartTime, time) > static_cast<float>(platform.EndDelay) ? DelayCheck::TimeOver
                                                                                              : DelayCheck::Nothing;
    // Unlike CheckStart, this does not ask for the start mode, so a manual test can start here
    // too.
    Started = IsStartDelayOver(platform, time);
    return Started ? DelayCheck::Started : DelayCheck::Nothing;
}

bool CTrackAnalysis::UpdateLive(const CPlatform& platform, const CTrackRecord& record) {
    Messages.clear();
    const auto points = record.Points.GetAll();
    if (points.size() < 2) {
        // A single point opens the windows and perhaps a visit; an empty span does nothing.
        AnalysePoints(points, 0);
        return false;
    }

    const TrackPoint& previous = points[points.size() - 2];
    const TrackPoint& point = points.back();
    // Motion goes before zones: a window that closes here takes its jitter back from the zone the
    // animal was in before this point, and an entry's distance already includes this step.
    StepMotion(points, points.size() - 1, &Messages);
    Elapsed = point.Time;
    const bool fired = platform.Trigger && Trigger.ValidLatency == kNotYet && Trigger.Update(point);
    if (fired)
        Messages.push_back({EventKind::Exploration, "有效进入事件关联区域", point.Time, Trigger.Accumulated});
    // The point that ends the test still counts in its zone, as it does when the stored points are recomputed; only
    // an entry there is not reported.
    const bool ends = !OpenEnded && (fired || Elapsed >= static_cast<float>(platform.EndDelay));
    StepZones(previous, point, ends ? nullptr : &Messages);
    return ends;
}

void CTrackAnalysis::Finish(CTrackRecord& record) {
    Messages.clear();
    record.ComputeDuration();
    FinishSums();
    // Needs the sums finished first, because a missing entry distance is filled with the track's
    // distance, by then in millimetres.
    FillMissing(record.TrackDuration);
    // A test that ran without a trigger has no latency, even if the platform is given one later.
    if (Trigger.IsWatching() && Trigger.ValidLatency == kNotYet)
        Trigger.ValidLatency = record.TrackDuration;
}

void CTrackAnalysis::Recompute(const CPlatform& platform, CTrackRecord& record) {
    if (!Setup(platform, record.GetChannelName()))
        return;
    // Must follow Setup, whose assignment resets the frame rate and the way windows are counted.
    CountWindowsLike(record);
    if (!record.IsEmpty()) {
        AnalyseTrack(record.Points);
        Finish(record);
    }
}
