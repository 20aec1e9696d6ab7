#pragma once

#include "model/analysis/measures.h"

class CPlatform;

/// Watches a live test for the platform's trigger: an unbroken stay in the related zone.
class CEventDetector {
public:
    /// Starts afresh, bound to the trigger's zone in that channel, or to the outline when the channel has no interest,
    /// priority or general zone of that name. Without a trigger or the channel it never fires.
    void Init(const CPlatform& platform, const QString& channelName);

    bool IsWatching() const { return RelatedZone != nullptr; }

    /// True when the stay has lasted long enough at this point.
    bool Update(const TrackPoint& point);

    float ValidLatency = kNotYet;  ///< When the stay that fired began, in seconds since the trial's start.
    float Accumulated = 0;         ///< The length of the running stay, in seconds.

private:
    ZoneHandle RelatedZone;
    float TimeThreshold = 0;
    bool RequireHeadInside = false;
    float CoverageThreshold = 0;

    bool Active = false;
    float LastTime = 0;
    float StreakStart = 0;
};
