/*
 * Tells when the animal has stayed in one zone long enough. `Init` picks the zone and the
 * conditions; `Update` then takes points in time order, keeps the running stay between calls and,
 * once true, remains so until the stay breaks.
 */
#include "model/analysis/event_detector.h"

#include <utility>

#include "model/platform/platform.h"

namespace {

ZoneHandle FindRelatedZone(const CPlatformChannel& channel, const QString& name) {
    for (const ZoneHandle& zone :
         {channel.FindInterestZone(name), channel.FindPriorityZone(name), channel.FindNormalZone(name)})
        if (zone)
            return zone;
    return channel.GetOutlineZone();
}

}  // namespace

void CEventDetector::Init(const CPlatform& platform, const QString& channelName) {
    *this = {};
    const ChannelHandle channel = platform.FindChannel(channelName);
    if (!platform.Trigger || !channel)
        return;
    RelatedZone = FindRelatedZone(*channel, platform.Trigger->RelativeZone);
    TimeThreshold = static_cast<float>(platform.Trigger->ContinuesTimeThresh);
    RequireHeadInside = platform.TrackPosition == BQ_DETECT_POSITION::ThreePoint;
    CoverageThreshold = platform.OverlappingAreaRate;
}

bool CEventDetector::Update(const TrackPoint& point) {
    const bool staying = RelatedZone && (!RequireHeadInside || HoldsHead(*RelatedZone, point)) &&
                         CoverageOf(*RelatedZone, point) > CoverageThreshold;
    const bool wasStaying = std::exchange(Active, staying);
    // `LastTime` moves on outside the zone too, so time spent elsewhere does not enter a stay.
    const float step = point.Time - std::exchange(LastTime, point.Time);

    if (!staying) {
        Accumulated = 0;
        return false;
    }
    // The entering point adds no time: entry at 4 s with a threshold of 2 s fires at 6 s, with
    // latency 4.
    if (!wasStaying) {
        StreakStart = point.Time;
        return false;
    }
    Accumulated += step;
    if (Accumulated < TimeThreshold)
        return false;
    ValidLatency = StreakStart;
    return true;
}
