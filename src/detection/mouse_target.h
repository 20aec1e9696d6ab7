#pragma once

#include <opencv2/core/types.hpp>

/// One animal found in a frame, in video pixels. Box, centre and area are the body's, without the tail.
struct BQ_MouseTarget {
    /// Kept with each track point: the position of the animal's channel among the detector's channels.
    int DetectorWord = 0;
    /// From the body's first pixel up to, but not including, `Box.br()`.
    cv::Rect Box;
    cv::Point Body;
    cv::Point Head;   ///< The snout; the body centre unless three points are followed.
    cv::Point Third;  ///< The tail base; the body centre unless three points are followed.
    int Area = 0;

    bool operator==(const BQ_MouseTarget&) const = default;
};

/// The least and the greatest size of a body's box, both included.
struct SizeLimits {
    cv::Size Min{10, 10};
    cv::Size Max{400, 400};

    bool operator==(const SizeLimits&) const = default;
};
