#include "detection/heading.h"

#include <algorithm>
#include <cmath>

namespace {

/// Belief is counted in frames of plain evidence. It is capped so that a wrong heading is soon put right.
constexpr double kFirmBelief = 8;
/// How far the evidence must have swung against the heading to turn it round.
constexpr double kDoubt = 1.5;
/// The evidence in walking one body length forwards.
constexpr double kWalkWeight = 12;
/// In body lengths: longer steps are jumps or a change of outline, and count no more than this.
constexpr double kLongestStep = 0.15;
/// In body lengths: the walk that confirms or overrules the operator.
constexpr double kClearWalk = 1;

}  // namespace

int Heading::Update(const Posture& posture, cv::Point2d step) {
    const bool first = Facing == cv::Point2d();
    const double forwards = std::clamp(posture.Axis.dot(step), -kLongestStep, kLongestStep);
    bool turn = false;
    if (WalkedSinceExchange) {
        *WalkedSinceExchange += forwards;
        turn = *WalkedSinceExchange <= -kClearWalk;
        if (std::abs(*WalkedSinceExchange) >= kClearWalk)
            WalkedSinceExchange.reset();
    } else {
        // The further the axis has swung, the less sure it is that the ends are still the same.
        Belief *= std::pow(posture.Axis.dot(Facing), 2);
        Belief = std::min(Belief + posture.Evidence + kWalkWeight * forwards, kFirmBelief);
        turn = Belief < (first ? 0 : -kDoubt);
    }
    Facing = turn ? -posture.Axis : posture.Axis;
    if (turn)
        Belief = std::abs(Belief);
    return turn ? 1 : 0;
}

void Heading::Exchange() {
    if (Facing == cv::Point2d())
        return;
    Facing = -Facing;
    Belief = kFirmBelief;
    WalkedSinceExchange = 0;
}
