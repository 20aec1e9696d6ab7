#pragma once

#include <optional>

#include "detection/arena.h"
#include "detection/mouse_target.h"

/// Picks one channel's animal among what looks like it, and follows it from frame to frame.
class AnimalTracker {
public:
    /// Takes the arena's segmented frame. The result is relative to the arena's bounds.
    std::optional<BQ_MouseTarget> Update(const cv::Mat& pixels, const Arena& arena, cv::Size minSize, cv::Size maxSize);

    void ExchangeHeadAndTail() { Direction = -Direction; }

private:
    cv::Point2d Direction{1, 0};
};
