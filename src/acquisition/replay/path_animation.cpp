/*
 * Draws a path on one white image that keeps what earlier calls drew, each Advance going on from
 * Position.
 */
#include "acquisition/replay/path_animation.h"

#include <algorithm>

#include "model/trial/track_path.h"

namespace {

constexpr std::size_t kPointsPerStretch = 25;

}  // namespace

PathAnimation::PathAnimation(std::vector<cv::Point> path, ChannelHandle channel, cv::Size size)
    : Path(std::move(path)), Channel(std::move(channel)), Image(size, CV_8UC3, cv::Scalar::all(255)) {}

bool PathAnimation::Advance() {
    if (Position == 0 && IsShown(0))
        DrawPathStart(Image, Path.front());

    const std::size_t last = Path.size() - 1;
    // A path of 60 points has last = 59: the calls stop at 25, 50 and 59, and the third returns
    // false. A single point gets its start and end in one call.
    for (const std::size_t end = std::min(Position + kPointsPerStretch, last); Position < end; ++Position)
        if (IsShown(Position) && IsShown(Position + 1))
            DrawPathPiece(Image, Path[Position], Path[Position + 1]);

    if (Position == last)
        DrawPathEnd(Image, Path.back());
    return Position < last;
}

bool PathAnimation::IsShown(std::size_t index) const {
    return IsDrawable(Path[index], Channel.get());
}
