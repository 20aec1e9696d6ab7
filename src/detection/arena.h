#pragma once

#include <span>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "model/zones/scan_line.h"

/// A channel's part of the picture and the rule that tells the animal's pixels from the floor's.
class Arena {
public:
    void SetOutline(const ZoneRaster& outline);
    void SetInterestZones(std::span<const ZoneRaster> zones);
    void SetHiddenZones(std::span<const ZoneRaster> zones);
    void SetBackground(const cv::Mat& frame);

    /// Marks with 255 the pixels that may be the animal's. The result covers `Bounds()` and holds until the next call;
    /// it is empty when there is nothing to look at.
    cv::Mat Segment(const cv::Mat& frame, bool byBackground);

    /// The outline's box, cut to the last frame.
    cv::Rect Bounds() const { return Box; }
    /// Non-zero inside the interest zones; covers `Bounds()`, and is empty when there are none.
    const cv::Mat& InterestMask() const { return Interest; }

    /// The place nearest to `point` that is clear of the outline's edge and of hidden zones, both relative to
    /// `Bounds()`.
    cv::Point NearestInside(cv::Point point) const;

    int LowThreshold = 130;
    int HighThreshold = 255;

private:
    void BuildMasks(cv::Size frameSize);

    ZoneRaster Outline;
    std::vector<ZoneRaster> InterestZones;
    std::vector<ZoneRaster> HiddenZones;
    cv::Mat Background;  ///< Grey, the whole frame.

    cv::Size MaskFrameSize;  ///< The frame size that the masks were built for; empty when they are out of date.
    cv::Rect Box;
    cv::Mat Visible;
    cv::Mat Inner;  ///< `Visible` without its edge, which not every kind of outline counts as inside.
    cv::Mat Interest;
    cv::Mat Pixels;
};
