#include "model/analysis/interest_area_index.h"

#include <algorithm>

namespace {

/// The coverage above which the body touches the zone, and above which it occupies it. The second is a double, so
/// that a coverage of 0.99f, which lies just above it, counts.
constexpr float kContactCoverage = 0.1f;
constexpr double kOccupyCoverage = 0.99;

/// An approach is a movement over more than this time (s) and distance (pixels), less than 60° off the centroid.
constexpr float kApproachTime = 1.0f;
constexpr float kApproachDistance = 10.0f;
constexpr double kApproachAngle = 1.0471975333333334;

void CountContact(const Contact& contact, int& times, float& duration, float& latency) {
    if (times == 0 && latency == kNotYet)
        latency = contact.Start;
    times += 1;
    duration += contact.Duration;
}

/// A zone too thin to have pixels is measured from its first point.
QPoint CentroidOf(const CZoneShape& zone) {
    return zone.GetCentroid().value_or(zone.GetPointCount() > 0 ? zone.GetPoint(0) : QPoint());
}

}  // namespace

CInterestAreaIndex::CInterestAreaIndex(ZoneHandle zone, float scale, BQ_DETECT_POSITION trackPosition)
    : Zone(std::move(zone)),
      AreaName(Zone->GetName()),
      Centroid(CentroidOf(*Zone)),
      Scale(scale),
      TrackPosition(trackPosition) {}

std::optional<Contact> CInterestAreaIndex::Update(const TrackPoint& point) {
    const bool byHead = TrackPosition == BQ_DETECT_POSITION::ThreePoint;
    const float coverage = CoverageOf(*Zone, point);
    if (coverage != 0 && static_cast<double>(PrevCoverage) > kOccupyCoverage)
        OccupyDuration += point.Time - PrevTime;

    UpdateApproach(byHead ? HeadOf(point) : BodyOf(point), point.Time);

    const float distance = PointDistance(BodyOf(point), Centroid);
    MaxDistance = std::max(MaxDistance, distance);
    MinDistance = std::min(MinDistance, distance);
    SumDistance += distance;

    const auto closed = Contacts.Update(byHead ? HoldsHead(*Zone, point) : coverage > kContactCoverage, point.Time);
    if (closed && byHead)
        CountContact(*closed, HeadTouchTimes, HeadTouchDuration, HeadLatency);
    else if (closed)
        CountContact(*closed, TouchTimes, TouchDuration, Latency);

    Samples += 1;
    PrevCoverage = coverage;
    PrevTime = point.Time;
    return closed;
}

void CInterestAreaIndex::UpdateApproach(QPoint position, float time) {
    if (Samples > 0) {
        if (time - RefTime <= kApproachTime)
            return;
        if (PointDistance(position, Ref) > kApproachDistance && VectorAngle(Ref, Centroid, position) < kApproachAngle)
            MovingTowordsTime += time - RefTime;
    }
    Ref = position;
    RefTime = time;
}

InterestValues CInterestAreaIndex::GetValues() const {
    return {.MovingTowordsTime = MovingTowordsTime,
            .TouchTimes = TouchTimes,
            .Latency = Latency,
            .TouchDuration = TouchDuration,
            .MaxDistance = MaxDistance * Scale,
            .MinDistance = MinDistance * Scale,
            .AverageDistance = Samples > 0 ? SumDistance * Scale / static_cast<float>(Samples) : SumDistance,
            .OccupyDuration = OccupyDuration,
            .HeadTouchTimes = HeadTouchTimes,
            .HeadTouchDuration = HeadTouchDuration,
            .HeadLatency = HeadLatency};
}

void CInterestAreaIndex::SetValues(const InterestValues& values) {
    // The distances stay in millimetres: a round trip through pixels could change their last digit.
    Scale = 1;
    Samples = 0;
    MovingTowordsTime = values.MovingTowordsTime;
    TouchTimes = values.TouchTimes;
    Latency = values.Latency;
    TouchDuration = values.TouchDuration;
    MaxDistance = values.MaxDistance;
    MinDistance = values.MinDistance;
    SumDistance = values.AverageDistance;
    OccupyDuration = values.OccupyDuration;
    HeadTouchTimes = values.HeadTouchTimes;
    HeadTouchDuration = values.HeadTouchDuration;
    HeadLatency = values.HeadLatency;
}
