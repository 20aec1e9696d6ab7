#pragma once

#include <span>
#include <vector>

#include "model/analysis/interest_area_index.h"
#include "model/analysis/zone_statistics.h"
#include "model/platform/platform.h"
#include "model/trial/event_log.h"
#include "model/trial/track_record.h"

/// An immobility window counts this many seconds at every frame rate, although its true length is a whole number of
/// frames.
constexpr float kImmobilityWindow = 0.25f;

/// How many frames an immobility window has.
int ImmobilityWindowPoints(int frameRate);

/// The pixels that an animal at the platform's immobility speed covers in one window, in that channel.
float StillThresholdOf(const CPlatform& platform, const CPlatformChannel& channel);

/// One pass over the points of a trial in one channel, and the indices that it sums up. This is the only place where a
/// point becomes numbers: live tests, recomputations and time segments all go through it.
/// Zones are numbered as in CPlatformChannel::GetTrackingZones.
class CTrackPass {
public:
    static constexpr int kNoZone = -1;

    /// A pass without zones.
    CTrackPass() = default;
    /// Fresh records for the channel's zones, under the platform's present settings.
    CTrackPass(const CPlatform& platform, const CPlatformChannel& channel);

    /// Passes over the points from index `first` on. The windows are counted from the trial's first point.
    void AnalysePoints(std::span<const TrackPoint> points, std::size_t first);
    /// Turns the sums into millimetres, speeds and rates. Latencies whose event never came stay at kNotYet.
    void FinishSums();
    /// Takes the latencies, leave times and distances before entry from another pass, zone by zone of the same name.
    void CopyLatencies(const CTrackPass& source);

    const ZoneStatistics& GetTrackStatistics() const { return TrackStatistics; }
    int GetZoneCount() const { return static_cast<int>(ZoneStats.size()); }
    const ZoneStatistics& GetZoneStatistics(int zone) const { return ZoneStats.at(zone); }
    /// The whole-track record for the outline's name, else the zone's; null when there is none.
    const ZoneStatistics* GetStatisticsByName(const QString& name) const;
    /// Puts a stored record back under its ZoneName; one that matches nothing is dropped.
    void SetStatisticsByName(const ZoneStatistics& record);

    int GetInterestCount() const { return static_cast<int>(InterestIndices.size()); }
    const CInterestAreaIndex& GetInterestIndex(int index) const { return InterestIndices.at(index); }
    CInterestAreaIndex& GetInterestIndex(int index) { return InterestIndices.at(index); }
    InterestValues GetInterestValues(int index) const { return GetInterestIndex(index).GetValues(); }
    /// Null when there is none.
    const CInterestAreaIndex* FindInterestIndex(const QString& name) const;

    /// The zone of the newest point, or the outline's name outside all zones.
    const QString& GetCurrentZoneName() const;

    /// Counts the windows as the record's points were taken: at its frame rate, a file's by their number, since its
    /// points are whole frames apart, and a camera's by their time, since its frames come when they come.
    void CountWindowsLike(const CTrackRecord& record);

    int FrameRate = 0;
    bool ByTime = false;    ///< The windows follow the points' times, not their number.
    bool Immobile = false;  ///< The verdict of the last immobility window.

protected:
    using EventList = std::vector<EventLogEntry>;

    // The first point of a pass has no step. Every later one has two halves, between which a live test may end.
    // `points` are the trial's from its first, `index` the point that is taken now; `events` may be null.
    void TakeFirstPoint(std::span<const TrackPoint> points, std::size_t index);
    void StepMotion(std::span<const TrackPoint> points, std::size_t index, EventList* events);
    void StepZones(const TrackPoint& previous, const TrackPoint& point, EventList* events);

    /// Replaces what never happened: a latency becomes the trial's duration, and so on.
    void FillMissing(float trackDuration);

private:
    /// Where the windows of one kind end, immobility's or the top speed's: every so many frames of the trial's rate,
    /// counted from the trial's first point. A point's place is where it lies on that count: its number for points
    /// one frame apart, its time in frames otherwise.
    struct WindowEnds {
        WindowEnds() = default;
        /// The windows of `frames` frames that end after the place of a pass's first point.
        WindowEnds(double frames, double place);

        double Frames = 1;
        double Next = 0;  ///< The place where the open window ends.
    };

    int ZoneAt(int x, int y) const;
    float ZoneCoverage(int zone, const TrackPoint& point) const { return CoverageOf(*Zones[zone], point); }
    /// Where the point lies on the count of windows.
    double PlaceOf(std::span<const TrackPoint> points, std::size_t index) const;
    /// Adds the step to the point at `place` to the windows, and closes those that end on the way.
    void StepWindows(float distance, double place);
    void CloseImmobilityWindow();
    bool PassesEntryTest(int zone, const TrackPoint& point) const;
    void Enter(int zone, float time);
    void SpreadRounding();

    ZoneList Zones;
    bool HasHiddenZones = false;
    BQ_DETECT_POSITION TrackPosition = BQ_DETECT_POSITION::CentreOfGravity;
    float Scale = 1;           ///< Millimetres per pixel.
    float StillThreshold = 0;  ///< Pixels per immobility window.
    float CoverageThreshold = 0;

    ZoneStatistics TrackStatistics;
    std::vector<ZoneStatistics> ZoneStats;
    std::vector<CInterestAreaIndex> InterestIndices;

    int CurrentZone = kNoZone;
    int OpenVisitZone = kNoZone;  ///< A visit stays open until the next entry into any zone.
    float VisitTime = 0;
    WindowEnds StillWindows;
    WindowEnds SpeedWindows;
    double Place = 0;  ///< Of the newest point.
    float WindowDistance = 0;
    float SpeedWindowDistance = 0;
};
