#pragma once

#include "model/analysis/event_detector.h"
#include "model/analysis/track_pass.h"
#include "model/trial/track_record.h"

/// What a frame without the animal means for its test.
enum class DelayCheck { Nothing, Started, TimeOver };

/// The indices of one trial, computed live while its test runs or again from its stored points, and the rules that
/// start and end the test.
class CTrackAnalysis : public CTrackPass {
public:
    /// Fresh records for that channel. False, with nothing changed, when the platform has no such channel.
    bool Setup(const CPlatform& platform, const QString& channelName);

    /// Arms a test in the record's channel and empties the record's buffers. Times are on the source's clock.
    void StartLive(const CPlatform& platform, CTrackRecord& record, StartMode mode, double armTime);
    /// For a frame with the animal; returns Started. A manual test starts here once its delay has passed. An
    /// automatic one never does: it waits for a frame without the animal.
    bool CheckStart(const CPlatform& platform, double time);
    /// For a frame without the animal.
    DelayCheck CheckDelays(const CPlatform& platform, const CTrackRecord& record, double time);
    /// Takes the record's newest point. True when the test must end now, by the trigger or the end time.
    bool UpdateLive(const CPlatform& platform, const CTrackRecord& record);

    /// The pass over all of a trial's points, after Setup.
    void AnalyseTrack(const TrackPointArray& points) { AnalysePoints(points.GetAll(), 0); }
    /// Turns a pass, live or whole, into the reported indices, and sets the record's duration.
    void Finish(CTrackRecord& record);
    /// Computes everything again from the record's loaded points under the platform's present settings. The trigger's
    /// latency stays: it is what ended the test.
    void Recompute(const CPlatform& platform, CTrackRecord& record);

    bool Started = false;
    /// Set after StartLive for a test that only the operator ends. The trigger still notes its first valid stay.
    bool OpenEnded = false;
    float Elapsed = 0;   ///< The time of the newest point.
    EventList Messages;  ///< The events of the newest point.
    CEventDetector Trigger;

private:
    bool IsStartDelayOver(const CPlatform& platform, double time) const;

    bool AutomaticStart = false;
    double ArmTime = 0;
};
