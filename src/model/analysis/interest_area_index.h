#pragma once

#include "model/analysis/contact_timer.h"
#include "model/analysis/measures.h"
#include "model/platform/settings.h"

/// The indices of one interest zone as they are shown and stored, in seconds and millimetres.
struct InterestValues {
    float MovingTowordsTime = 0;
    int TouchTimes = 0;
    float Latency = 0;
    float TouchDuration = 0;
    float MaxDistance = 0;
    float MinDistance = 0;
    float AverageDistance = 0;
    float OccupyDuration = 0;
    int HeadTouchTimes = 0;
    float HeadTouchDuration = 0;
    float HeadLatency = 0;

    bool operator==(const InterestValues&) const = default;
};

/// Measures how the animal explores one interest zone, point by point. Three-point tracking counts contacts of the
/// head; otherwise those of the body count.
class CInterestAreaIndex {
public:
    CInterestAreaIndex(ZoneHandle zone, float scale, BQ_DETECT_POSITION trackPosition);

    const QString& GetName() const { return AreaName; }
    BQ_DETECT_POSITION GetTrackPosition() const { return TrackPosition; }

    /// Returns the contact that this point closed, if any.
    std::optional<Contact> Update(const TrackPoint& point);

    InterestValues GetValues() const;
    /// Takes the values of a stored trial in place of a pass over its points.
    void SetValues(const InterestValues& values);

    int Samples = 0;
    float MovingTowordsTime = 0;
    float OccupyDuration = 0;  ///< Seconds with the whole animal in the zone.
    /// From the body centre to the zone's centroid, in pixels.
    float MinDistance = 10000000.0f;
    float MaxDistance = 0;
    float SumDistance = 0;

    int TouchTimes = 0;
    float TouchDuration = 0;
    float Latency = kNotYet;
    int HeadTouchTimes = 0;
    float HeadTouchDuration = 0;
    float HeadLatency = kNotYet;

private:
    void UpdateApproach(QPoint position, float time);

    ZoneHandle Zone;
    QString AreaName;
    QPoint Centroid;
    float Scale;  ///< Millimetres per pixel.
    BQ_DETECT_POSITION TrackPosition;

    QPoint Ref;  ///< Where the animal was at RefTime, the last test for an approach.
    float RefTime = 0;
    float PrevTime = 0;
    float PrevCoverage = 0;
    ContactTimer Contacts;
};
