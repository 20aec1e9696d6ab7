#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// The animal in one frame, in video pixels. Trials are stored as these 32 bytes, so the layout is fixed.
struct TrackPoint {
    float Time = 0;                 ///< Seconds since the trial's start.
    std::int32_t DetectorWord = 0;  ///< The detection's first word; no computation reads it.
    std::int16_t BodyX = 0;
    std::int16_t BodyY = 0;
    std::int16_t HeadX = 0;
    std::int16_t HeadY = 0;
    std::int16_t ThirdX = 0;  ///< The tail base.
    std::int16_t ThirdY = 0;
    std::int16_t BoxLeft = 0;
    std::int16_t BoxTop = 0;
    std::int16_t BoxRight = 0;
    std::int16_t BoxBottom = 0;
    std::int32_t Area = 0;

    bool operator==(const TrackPoint&) const = default;
};
static_assert(sizeof(TrackPoint) == 32);

/// The points of one trial, in the order of their frames.
class TrackPointArray {
public:
    void Push(const TrackPoint& point) { Items.push_back(point); }
    /// Gives the memory back too: an experiment holds many trials, and few of them loaded.
    void Clear() { Items = std::vector<TrackPoint>(); }

    int GetCount() const { return static_cast<int>(Items.size()); }
    std::span<const TrackPoint> GetAll() const { return Items; }

    /// The index of the first point later than the time; −1 when there is none.
    int FindFirstAfter(float time) const {
        for (int i = 0; i < GetCount(); ++i)
            if (Items[i].Time > time)
                return i;
        return -1;
    }

    bool operator==(const TrackPointArray&) const = default;

private:
    std::vector<TrackPoint> Items;
};
