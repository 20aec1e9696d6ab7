#pragma once

#include <optional>
#include <vector>

#include "detection/arena.h"
#include "detection/blobs.h"

/// The thick part of a blob: an animal without its tail, paws and whatever thin thing it touches.
/// Places are relative to the arena's bounds, and sizes are in pixels.
struct Body : Blob {
    /// Length over thickness.
    double Slenderness() const { return Length / (2 * Radius); }

    cv::Point2d Centre;
    cv::Matx22d Spread;  ///< The covariance of its pixels.
    double Radius = 0;   ///< Half its greatest thickness: the measure for everything that is looked for on it.
    double Length = 0;   ///< That of an ellipse with the same spread.

    std::vector<cv::Point> Edge;
    /// The blob's pixels just beyond the body, among which a pointed snout ends.
    std::vector<cv::Point> Fringe;

    double Level = 0;          ///< Its mean level.
    double Contrast = 0;       ///< The level of the floor around it less its own; negative for a light animal.
    double Distinctness = 0;   ///< By how many levels it stands out from three quarters of its surroundings.
    double RimShare = 0;       ///< How much of its edge is the edge of the outline.
    double InterestShare = 0;  ///< How much of it lies in interest zones.
};

/// Nothing when no part of the blob is thick enough to be a body.
std::optional<Body> FindBody(const Blob& blob, const Arena& arena);
