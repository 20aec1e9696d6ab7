/*
 * Turns an arena's outline and zones into masks cropped to the outline's box, then thresholds
 * frames inside them. The constructor does what depends only on the settings and the frame size,
 * while `Segment` overwrites `Levels` and `Matching` for each frame. An outline with no pixel in
 * the frame leaves `VisibleArea` at 0, and `Segment` then returns before it crops anything.
 */
#include "detection/arena.h"

#include <algorithm>
#include <limits>
#include <span>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "detection/geometry.h"

namespace {

/// With more of the arena between the thresholds, the light is out or the lens is covered.
constexpr double kBlindShare = 0.8;

// Ranges include both ends and may reach beyond the picture: in a width of 100, -5 to 3 is cut to
// 0 to 3 and fills four pixels.
cv::Mat Mask(std::span<const ZoneRaster> zones, cv::Size size) {
    cv::Mat mask = cv::Mat::zeros(size, CV_8UC1);
    for (const ZoneRaster& zone : zones) {
        for (const auto& [row, line] : zone) {
            if (row < 0 || row >= size.height)
                continue;
            for (const ScanRange& range : line.ranges) {
                const int first = std::max(range.x0, 0);
                const int last = std::min(range.x1, size.width - 1);
                if (first <= last)
                    std::fill(mask.ptr(row) + first, mask.ptr(row) + last + 1, 255);
            }
        }
    }
    return mask;
}

}  // namespace

Arena::Arena(const ArenaSettings& settings, cv::Size frameSize) : FrameSize(frameSize) {
    const cv::Mat outline = Mask({&settings.Outline, 1}, frameSize);
    Bounds = cv::boundingRect(outline);
    if (Bounds.empty())
        return;
    cv::Mat inner;
    // The constant border counts what lies beyond the frame as outside, so outline pixels on the
    // frame's own edge join the rim too.
    cv::erode(outline, inner, {}, {-1, -1}, 1, cv::BORDER_CONSTANT, 0);
    Rim = outline(Bounds) & ~inner(Bounds);
    Visible = outline(Bounds) & ~Mask(settings.HiddenZones, frameSize)(Bounds);
    Interest = Mask(settings.InterestZones, frameSize)(Bounds).clone();
    VisibleArea = cv::countNonZero(Visible);
}

bool Arena::Segment(const cv::Mat& frame, const ArenaSettings& settings, bool byBackground) {
    if (VisibleArea == 0 || (byBackground && settings.Background.size() != FrameSize))
        return false;
    cv::cvtColor(frame(Bounds), Levels, cv::COLOR_BGR2GRAY);
    if (byBackground)
        cv::absdiff(Levels, settings.Background(Bounds), Levels);
    cv::inRange(Levels, settings.LowThreshold, settings.HighThreshold, Matching);
    cv::bitwise_and(Matching, Visible, Matching);
    return cv::countNonZero(Matching) <= kBlindShare * VisibleArea;
}

cv::Point Arena::NearestInside(cv::Point2d point) const {
    cv::Point nearest = point;
    double least = std::numeric_limits<double>::max();
    for (int reach = 0; least > 1.0 * reach * reach && reach < Bounds.width + Bounds.height;) {
        // The reach goes 1, 3, 7 and so on. A hit ends the search only when it is no farther than
        // the reach, since a window's corner is farther off than pixels just past its sides: a hit
        // 3 right and 3 down gives 18 against 9, so reach 7 is tried as well. Without a hit the
        // rounded point comes back.
        reach = 2 * reach + 1;
        const cv::Rect window = Grown({cv::Point(point), cv::Size(1, 1)}, reach) & Whole(Visible);
        for (int y = window.y; y < window.br().y; ++y) {
            for (int x = window.x; x < window.br().x; ++x) {
                const cv::Point2d step = cv::Point2d(x, y) - point;
                if (Visible.at<uchar>(y, x) && !Rim.at<uchar>(y, x) && step.ddot(step) < least) {
                    least = step.ddot(step);
                    nearest = {x, y};
                }
            }
        }
    }
    return nearest;
}
