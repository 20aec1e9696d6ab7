#pragma once

#include <optional>

#include "detection/posture.h"

/// Decides over time which end of the body is the head, so that one doubtful frame does not turn the animal round.
class Heading {
public:
    /// Takes a posture found with `Direction()`, and the step of the body's centre since the last one in body
    /// lengths. Returns the index of the end that is the head.
    int Update(const Posture& posture, cv::Point2d step);

    /// Turns the animal round on the operator's word, which the shape of the body cannot overrule.
    void Exchange();

    /// The way the animal faces; zero before the first posture.
    cv::Point2d Direction() const { return Facing; }

private:
    cv::Point2d Facing;
    double Belief = 0;  ///< The evidence gathered for `Facing`.
    /// While the operator's word holds: how far the animal has since walked forwards, in body lengths.
    std::optional<double> WalkedSinceExchange;
};
