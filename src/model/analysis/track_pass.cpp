#include "model/analysis/track_pass.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/text.h"

namespace {

constexpr int kImmobilityWindowsPerSecond = 4;
/// The top speed is that of the fastest window of this many seconds.
constexpr int kSpeedWindowSeconds = 2;
/// A step longer than this, which no camera that keeps a test going leaves, starts the windows afresh: what happened
/// in it cannot be told, its windows are not judged, and no stored time, however far off, makes a step long work.
constexpr double kLongestJudgedStep = 3600;  // Seconds.

ZoneStatistics FreshZoneRecord(const CZoneShape& zone) {
    return {.ZoneName = CutToBytes(zone.GetName(), kNameBytes),
            .Latency = kNotYet,
            .Entered = VisitState::Out,
            .MaxVisitDuration = ZoneStatistics::kNoLongestVisit,
            .MinVisitDuration = ZoneStatistics::kNoShortestVisit,
            .FirstLeaveTime = kNotYet,
            .LatencyDistance = kNotYet};
}

float Ratio(float part, float whole) {
    return whole != 0 ? part / whole : 0;
}

float Percent(float part, float whole) {
    return Ratio(part, whole) * 100;
}

void FillIfMissing(float& value, float replacement) {
    if (value == kNotYet)
        value = replacement;
}

}  // namespace

int ImmobilityWindowPoints(int frameRate) {
    return std::max(frameRate / kImmobilityWindowsPerSecond, 1);
}

CTrackPass::WindowEnds::WindowEnds(double frames, double place) : Frames(frames) {
    // On a count from 0, a window of n frames ends at n - 1, 2n - 1 and so on.
    Next = (std::floor((place + 1) / frames) + 1) * frames - 1;
}

float StillThresholdOf(const CPlatform& platform, const CPlatformChannel& channel) {
    return platform.MobilityThreshold * kImmobilityWindow / channel.GetScale();
}

CTrackPass::CTrackPass(const CPlatform& platform, const CPlatformChannel& channel)
    : Zones(channel.GetTrackingZones()),
      HasHiddenZones(!channel.GetHiddenZones().empty()),
      TrackPosition(platform.TrackPosition),
      Scale(channel.GetScale()),
      StillThreshold(StillThresholdOf(platform, channel)),
      CoverageThreshold(platform.OverlappingAreaRate) {
    if (const ZoneHandle& outline = channel.GetOutlineZone())
        TrackStatistics.ZoneName = CutToBytes(outline->GetName(), kNameBytes);
    for (const ZoneHandle& zone : Zones)
        ZoneStats.push_back(FreshZoneRecord(*zone));
    for (const ZoneHandle& zone : channel.GetInterestZones())
        InterestIndices.emplace_back(zone, Scale, TrackPosition);
}

void CTrackPass::CountWindowsLike(const CTrackRecord& record) {
    FrameRate = record.FrameRate;
    ByTime = record.VideoSourceType == VideoSource::Camera;
}

void CTrackPass::AnalysePoints(std::span<const TrackPoint> points, std::size_t first) {
    if (first >= points.size())
        return;
    TakeFirstPoint(points, first);
    for (std::size_t i = first + 1; i < points.size(); ++i) {
        StepMotion(points, i, nullptr);
        StepZones(points[i - 1], points[i], nullptr);
    }
}

double CTrackPass::PlaceOf(std::span<const TrackPoint> points, std::size_t index) const {
    if (!ByTime || FrameRate <= 0)
        return static_cast<double>(index);
    const float time = points[index].Time;
    const float origin = points.front().Time;
    const double frames = (static_cast<double>(time) - origin) * FrameRate;
    // A point that lies on a frame as closely as a float's time can say lies on it, as every point of an even source
    // does: its windows are then exactly those of its number.
    const double frame = std::round(frames);
    const double precision = (std::abs(time) + std::abs(origin)) * FrameRate * FLT_EPSILON;
    return std::abs(frames - frame) <= precision ? frame : frames;
}

void CTrackPass::TakeFirstPoint(std::span<const TrackPoint> points, std::size_t index) {
    Place = PlaceOf(points, index);
    StillWindows = WindowEnds(ImmobilityWindowPoints(FrameRate), Place);
    SpeedWindows = WindowEnds(std::max(double{kSpeedWindowSeconds} * FrameRate, 1.0), Place);

    const TrackPoint& point = points[index];
    CurrentZone = ZoneAt(point.BodyX, point.BodyY);
    if (CurrentZone == kNoZone || ZoneCoverage(CurrentZone, point) < CoverageThreshold)
        return;
    // Being put into a zone opens a visit, but is not counted as an entry.
    ZoneStatistics& zone = ZoneStats[CurrentZone];
    zone.Entered = VisitState::Inside;
    zone.Latency = zone.LatencyDistance = 0;
    OpenVisitZone = CurrentZone;
}

void CTrackPass::StepMotion(std::span<const TrackPoint> points, std::size_t index, EventList* events) {
    const TrackPoint& previous = points[index - 1];
    const TrackPoint& point = points[index];
    for (CInterestAreaIndex& interest : InterestIndices) {
        if (const auto contact = interest.Update(point); contact && events) {
            const char* what =
                TrackPosition == BQ_DETECT_POSITION::ThreePoint ? "头部进入感兴趣区域:" : "进入感兴趣区域:";
            events->push_back({EventKind::Exploration, what + interest.GetName(), point.Time, contact->Duration});
        }
    }

    const float distance = PointDistance(BodyOf(previous), BodyOf(point));
    StepWindows(distance, PlaceOf(points, index));
    TrackStatistics.Duration += point.Time - previous.Time;
    TrackStatistics.Distance += distance;
}

void CTrackPass::StepWindows(float distance, double place) {
    if (!(place - Place <= kLongestJudgedStep * std::max(FrameRate, 1))) {
        StillWindows = WindowEnds(StillWindows.Frames, place);
        SpeedWindows = WindowEnds(SpeedWindows.Frames, place);
        WindowDistance = SpeedWindowDistance = 0;
        Place = place;
        return;
    }
    // A step that crosses the end of a window is shared out by its time, as if the animal had moved evenly through it.
    // Points a frame apart end their windows exactly, and give each its whole step. However far the places lie, the
    // ends are passed one after the other, and no more often than they can lie within the step.
    double at = Place;
    float rest = distance;
    for (double most = (place - at) / std::min(StillWindows.Frames, SpeedWindows.Frames) + 2; most > 0; --most) {
        const double end = std::min(StillWindows.Next, SpeedWindows.Next);
        if (!(end <= place))
            break;
        const float share =
            end == place ? rest : rest * static_cast<float>(std::clamp((end - at) / (place - at), 0.0, 1.0));
        WindowDistance += share;
        SpeedWindowDistance += share;
        rest -= share;
        at = end;
        if (StillWindows.Next == end) {
            CloseImmobilityWindow();
            StillWindows.Next += StillWindows.Frames;
        }
        if (SpeedWindows.Next == end) {
            TrackStatistics.MaxSpeed = std::max(TrackStatistics.MaxSpeed, SpeedWindowDistance);
            SpeedWindowDistance = 0;
            SpeedWindows.Next += SpeedWindows.Frames;
        }
    }
    WindowDistance += rest;
    SpeedWindowDistance += rest;
    Place = place;
}

void CTrackPass::CloseImmobilityWindow() {
    Immobile = WindowDistance <= StillThreshold;
    if (Immobile) {
        // What a resting animal seems to move is jitter, so it is taken back.
        const auto rest = [this](ZoneStatistics& record) {
            record.Immobility += kImmobilityWindow;
            record.Distance = std::max(record.Distance - WindowDistance, 0.0f);
        };
        rest(TrackStatistics);
        if (CurrentZone != kNoZone)
            rest(ZoneStats[CurrentZone]);
        SpeedWindowDistance -= WindowDistance;
    }
    WindowDistance = 0;
}

void CTrackPass::StepZones(const TrackPoint& previous, const TrackPoint& point, EventList* events) {
    const int from = CurrentZone;
    CurrentZone = ZoneAt(point.BodyX, point.BodyY);
    if (CurrentZone == kNoZone) {
        if (from != kNoZone)
            ZoneStats[from].Entered = VisitState::Out;
        return;
    }

    const float distance = PointDistance(BodyOf(previous), BodyOf(point));
    const float time = point.Time - previous.Time;
    ZoneStatistics& zone = ZoneStats[CurrentZone];
    VisitTime += time;
    if (CurrentZone != from) {
        // A crossing gives half its distance to each side, and its time to neither.
        zone.Entered = VisitState::Pending;
        zone.Distance += distance / 2;
        if (from != kNoZone)
            ZoneStats[from].Distance += distance / 2;
        return;
    }

    zone.Distance += distance;
    zone.Duration += time;
    if (zone.Entered == VisitState::Pending && PassesEntryTest(CurrentZone, point)) {
        Enter(CurrentZone, point.Time);
        if (events)
            events->push_back({EventKind::ZoneEntry, "进入区域:" + zone.ZoneName, point.Time, 0});
    }
}

int CTrackPass::ZoneAt(int x, int y) const {
    const auto zone = std::ranges::find_if(Zones, [&](const ZoneHandle& shape) { return shape->Contains(x, y); });
    return zone == Zones.end() ? kNoZone : static_cast<int>(zone - Zones.begin());
}

bool CTrackPass::PassesEntryTest(int zone, const TrackPoint& point) const {
    return (TrackPosition != BQ_DETECT_POSITION::ThreePoint || HoldsHead(*Zones[zone], point)) &&
           ZoneCoverage(zone, point) > CoverageThreshold;
}

void CTrackPass::Enter(int zone, float time) {
    if (OpenVisitZone != kNoZone) {
        ZoneStatistics& left = ZoneStats[OpenVisitZone];
        left.MaxVisitDuration = std::max(left.MaxVisitDuration, VisitTime);
        left.MinVisitDuration = std::min(left.MinVisitDuration, VisitTime);
        FillIfMissing(left.FirstLeaveTime, time);
    }
    VisitTime = 0;
    OpenVisitZone = zone;

    ZoneStatistics& entered = ZoneStats[zone];
    entered.Entered = VisitState::Inside;
    if (entered.Latency == kNotYet) {
        entered.Latency = time;
        entered.LatencyDistance = Scale * TrackStatistics.Distance;
    }
    entered.Visits += 1;
}

void CTrackPass::FinishSums() {
    // With a hidden zone, the time that no zone accounts for was really spent elsewhere.
    if (!HasHiddenZones)
        SpreadRounding();

    const auto finish = [this](ZoneStatistics& record) {
        record.Immobility = std::min(record.Immobility, record.Duration);
        record.Distance *= Scale;
        record.Speed = Ratio(record.Distance, record.Duration);
    };
    ZoneStatistics& track = TrackStatistics;
    finish(track);
    track.MaxSpeed *= Scale / kSpeedWindowSeconds;
    track.StillDurationRate = Percent(track.Immobility, track.Duration);

    for (ZoneStatistics& zone : ZoneStats) {
        finish(zone);
        zone.DistanceRate = Percent(zone.Distance, track.Distance);
        zone.DurationRate = Percent(zone.Duration, track.Duration);
        zone.StillDurationRate = Percent(zone.Immobility, track.Immobility);
        if (zone.Visits == 0)
            zone.MaxVisitDuration = zone.MinVisitDuration = 0;
        else if (zone.MaxVisitDuration == ZoneStatistics::kNoLongestVisit)  // Its only visit is still open.
            zone.MaxVisitDuration = zone.MinVisitDuration = VisitTime;
    }
}

/// Shares out the crossings and what happened outside every zone, so that the zones add up to the track.
void CTrackPass::SpreadRounding() {
    for (const auto quantity : {&ZoneStatistics::Distance, &ZoneStatistics::Duration}) {
        float sum = 0;
        for (const ZoneStatistics& zone : ZoneStats)
            sum += zone.*quantity;
        const float rest = TrackStatistics.*quantity - sum;
        for (ZoneStatistics& zone : ZoneStats)
            zone.*quantity += Ratio(zone.*quantity, sum) * rest;
    }
}

void CTrackPass::FillMissing(float trackDuration) {
    for (ZoneStatistics& zone : ZoneStats) {
        FillIfMissing(zone.Latency, trackDuration);
        FillIfMissing(zone.LatencyDistance, TrackStatistics.Distance);
        FillIfMissing(zone.FirstLeaveTime, zone.Duration == 0 ? 0 : trackDuration);
    }
    for (CInterestAreaIndex& index : InterestIndices) {
        FillIfMissing(index.Latency, trackDuration);
        FillIfMissing(index.HeadLatency, trackDuration);
    }
}

void CTrackPass::CopyLatencies(const CTrackPass& source) {
    for (ZoneStatistics& zone : ZoneStats) {
        const ZoneStatistics* whole = source.GetStatisticsByName(zone.ZoneName);
        zone.Latency = whole ? whole->Latency : kNotYet;
        zone.FirstLeaveTime = whole ? whole->FirstLeaveTime : kNotYet;
        zone.LatencyDistance = whole ? whole->LatencyDistance : kNotYet;
    }
    for (CInterestAreaIndex& index : InterestIndices) {
        const CInterestAreaIndex* whole = source.FindInterestIndex(index.GetName());
        index.Latency = whole ? whole->Latency : kNotYet;
        index.HeadLatency = whole ? whole->HeadLatency : kNotYet;
    }
}

const ZoneStatistics* CTrackPass::GetStatisticsByName(const QString& name) const {
    if (name == TrackStatistics.ZoneName)
        return &TrackStatistics;
    const auto zone = std::ranges::find(ZoneStats, name, &ZoneStatistics::ZoneName);
    return zone == ZoneStats.end() ? nullptr : &*zone;
}

void CTrackPass::SetStatisticsByName(const ZoneStatistics& record) {
    const auto zone =
        std::ranges::find(ZoneStats.rbegin(), ZoneStats.rend(), record.ZoneName, &ZoneStatistics::ZoneName);
    if (record.ZoneName == TrackStatistics.ZoneName)
        TrackStatistics = record;
    else if (zone != ZoneStats.rend())
        *zone = record;
}

const CInterestAreaIndex* CTrackPass::FindInterestIndex(const QString& name) const {
    const auto index = std::ranges::find(InterestIndices, name, &CInterestAreaIndex::GetName);
    return index == InterestIndices.end() ? nullptr : &*index;
}

const QString& CTrackPass::GetCurrentZoneName() const {
    return (CurrentZone == kNoZone ? TrackStatistics : ZoneStats[CurrentZone]).ZoneName;
}
