#pragma once

#include <vector>

#include <opencv2/core/mat.hpp>

#include "model/zones/scan_line.h"

/// A channel's part of the picture, and the rule that tells the animal's pixels from the floor's.
struct ArenaSettings {
    ZoneRaster Outline;
    std::vector<ZoneRaster> InterestZones;
    std::vector<ZoneRaster> HiddenZones;
    cv::Mat Background;  ///< Grey, the whole frame.
    int LowThreshold = 130;
    int HighThreshold = 255;
};

/// An arena as it looks in frames of one size. Its pictures cover `Bounds`, and its masks hold 0 and 255.
struct Arena {
    Arena(const ArenaSettings& settings, cv::Size frameSize);

    /// Fills `Levels` and `Matching`. False when the frame can show no animal here.
    bool Segment(const cv::Mat& frame, const ArenaSettings& settings, bool byBackground);

    /// The nearest pixel that is clear of hidden zones and of the outline's edge, which not every kind of outline
    /// counts as inside.
    cv::Point NearestInside(cv::Point2d point) const;

    cv::Size FrameSize;
    cv::Rect Bounds;   ///< The outline's box within the frame.
    cv::Mat Visible;   ///< Inside the outline and outside the hidden zones.
    cv::Mat Rim;       ///< The outline's outermost pixels.
    cv::Mat Interest;  ///< Inside an interest zone.
    int VisibleArea = 0;

    cv::Mat Levels;    ///< What the thresholds apply to: grey values, or differences from the background.
    cv::Mat Matching;  ///< Visible and between the thresholds.
};
