#pragma once

#include <QString>

#include "model/analysis/measures.h"

enum class VisitState {
    Out = -1,
    Pending = 0,  ///< The body centre has crossed in; the entry is not confirmed yet.
    Inside = 1,
};

/// The indices of one zone, or of the whole track under the outline's name. Times are seconds and rates percent.
/// Distances are pixels during a pass, and millimetres once it is finished.
struct ZoneStatistics {
    /// The longest and the shortest visit of a zone before its first visit has closed.
    static constexpr float kNoLongestVisit = -10000.0f;
    static constexpr float kNoShortestVisit = 10000.0f;

    QString ZoneName;
    float Duration = 0;
    float Distance = 0;
    int Visits = 0;
    float Latency = 0;  ///< The time of the first entry.
    float Speed = 0;
    float Immobility = 0;
    VisitState Entered = VisitState::Pending;  ///< Working state of a pass; not stored.
    float MaxSpeed = 0;                        ///< Over two seconds; of the whole track only.
    float DistanceRate = 0;
    float DurationRate = 0;
    float StillDurationRate = 0;  ///< Of the track's duration; for a zone, of the track's immobility.
    float MaxVisitDuration = 0;
    float MinVisitDuration = 0;
    float FirstLeaveTime = 0;
    float LatencyDistance = 0;  ///< The track's distance up to the first entry; always in millimetres.

    bool operator==(const ZoneStatistics&) const = default;
};
