#pragma once

#include <QPoint>

#include "model/trial/track_point.h"
#include "model/zones/zone_shape.h"

// The elementary measures of a track, in pixels and single precision.

/// A latency, leave time or distance whose event has not happened.
constexpr float kNotYet = -1.0f;

inline QPoint BodyOf(const TrackPoint& point) {
    return {point.BodyX, point.BodyY};
}

inline QPoint HeadOf(const TrackPoint& point) {
    return {point.HeadX, point.HeadY};
}

inline bool HoldsHead(const CZoneShape& zone, const TrackPoint& point) {
    return zone.Contains(point.HeadX, point.HeadY);
}

inline float CoverageOf(const CZoneShape& zone, const TrackPoint& point) {
    return zone.GetCoverage(point.BoxLeft, point.BoxTop, point.BoxRight, point.BoxBottom, point.Area);
}

float PointDistance(QPoint a, QPoint b);

/// The angle at the apex between the directions to the two points, in radians; π when one of them has no direction.
float VectorAngle(QPoint apex, QPoint a, QPoint b);
