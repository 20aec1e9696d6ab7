#pragma once

#include <array>

#include "detection/body.h"

/// One end of a body, before it is known whether it is the front or the rear.
struct BodyEnd {
    cv::Point Tip;         ///< Its outermost pixel between the thresholds.
    cv::Point2d Snout;     ///< Where the snout is if this is the front.
    cv::Point2d TailBase;  ///< Where the tail starts if this is the rear.
    double Tail = 0;       ///< How plainly a tail leaves from here, 0 to 1.
};

/// What one frame tells about the way a body lies.
struct Posture {
    /// Along the body at length 1, from `Ends[1]` to `Ends[0]`.
    cv::Point2d Axis;
    std::array<BodyEnd, 2> Ends;
    /// How much tail and taper speak for `Ends[0]` being the front: about 1 when plainly so, -1 for the opposite.
    double Evidence = 0;
};

/// `heading` is the way the animal faced last, or zero. It steadies the axis of a hunched or rearing animal, and
/// `Axis` never points against it.
Posture FindPosture(const Body& body, const Arena& arena, cv::Point2d heading);
