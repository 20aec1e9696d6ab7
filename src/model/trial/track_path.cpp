/*
 * Turns a trial's body points into a smooth curve and paints it into an image. DrawTrackPath runs
 * the whole chain: ThinTrackPath drops small movements and passes what is left to
 * SmoothTrackBezier, whose dense samples are then joined by short lines. A line is left out when
 * either of its ends lies in a zone that hides it. Nothing is kept between calls.
 */
#include "model/trial/track_path.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "model/platform/channel.h"

namespace {

/// A point is kept when it is further than this from the last kept one, in city-block pixels.
constexpr int kThinningDistance = 10;
/// How far a control point reaches from its point towards the middle of the neighbouring piece.
constexpr float kControlReach = 0.6f;
// The sampling loop subtracts this repeatedly from a float, so its rounding decides whether a last
// sample at t near 0 is still taken.
constexpr float kSampleStep = 0.005f;
constexpr int kDiscRadius = 4;

cv::Point Midpoint(cv::Point a, cv::Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

struct ControlPoints {
    cv::Point Before;
    cv::Point After;
};

/// The path counts as closed here: the first and the last point are neighbours.
ControlPoints ControlsAround(std::span<const cv::Point> points, std::size_t i) {
    // For (0,0), (10,0), (10,10) and i = 1 the middles are (5,0) and (10,5), and their own middle
    // truncates to (7,2). The reach of After is (3,3), times 0.6 and truncated (1,1), so that
    // control point is (11,1).
    const std::size_t n = points.size();
    // Adding n first keeps the unsigned index from wrapping below zero at i = 0.
    const cv::Point before = Midpoint(points[(i + n - 1) % n], points[i]);
    const cv::Point after = Midpoint(points[i], points[(i + 1) % n]);
    const auto control = [&](cv::Point middle) {
        const cv::Point2f reach = middle - Midpoint(before, after);
        return points[i] +
               cv::Point(static_cast<int>(kControlReach * reach.x), static_cast<int>(kControlReach * reach.y));
    };
    return {control(before), control(after)};
}

/// One coordinate of the curve, which is at b0 for t = 1 and at b3 for t = 0.
int CubicBezier(float t, float b0, float b1, float b2, float b3) {
    const float u = 1 - t;
    return static_cast<int>(u * u * u * b3 + 3 * t * u * u * b2 + 3 * t * t * u * b1 + t * t * t * b0);
}

bool AnyContains(const ZoneList& zones, cv::Point point) {
    return std::ranges::any_of(zones, [point](const ZoneHandle& zone) { return zone->Contains(point.x, point.y); });
}

}  // namespace

std::vector<cv::Point> ThinTrackPath(const TrackPointArray& points) {
    const auto all = points.GetAll();
    if (all.empty())
        return {};
    const auto body = [](const TrackPoint& point) { return cv::Point(point.BodyX, point.BodyY); };

    std::vector<cv::Point> kept = {body(all.front())};
    // Reads only every second point; the first and the last are kept in any case.
    for (std::size_t i = 1; i < all.size(); i += 2) {
        // Measured from the last kept point, so a slow drift adds up until it counts. A step of
        // (6,4) sums to 10 and is dropped, (6,5) is kept.
        const cv::Point step = body(all[i]) - kept.back();
        if (std::abs(step.x) + std::abs(step.y) > kThinningDistance)
            kept.push_back(body(all[i]));
    }
    // Added without a distance test, so a trial of one point still gives two points and therefore
    // a curve.
    kept.push_back(body(all.back()));
    return SmoothTrackBezier(kept);
}

std::vector<cv::Point> SmoothTrackBezier(std::span<const cv::Point> points) {
    std::vector<cv::Point> samples;
    // Written as i + 1 < size() because size() - 1 would wrap for an empty span. Fewer than two
    // points give no samples.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const cv::Point2f b0 = points[i], b1 = ControlsAround(points, i).After;
        const cv::Point2f b2 = ControlsAround(points, i + 1).Before, b3 = points[i + 1];
        // t falls from 1, so the samples run from points[i] towards points[i + 1].
        for (float t = 1; t >= 0; t -= kSampleStep)
            samples.emplace_back(CubicBezier(t, b0.x, b1.x, b2.x, b3.x), CubicBezier(t, b0.y, b1.y, b2.y, b3.y));
    }
    return samples;
}

bool IsOutsideOutline(cv::Point point, const CPlatformChannel* channel) {
    return channel && channel->GetOutlineZone() && !channel->GetOutlineZone()->Contains(point.x, point.y);
}

bool IsInInterestZone(cv::Point point, const CPlatformChannel* channel) {
    return channel && AnyContains(channel->GetInterestZones(), point);
}

bool IsInHiddenZone(cv::Point point, const CPlatformChannel* channel) {
    return channel && AnyContains(channel->GetHiddenZones(), point);
}

bool IsDrawable(cv::Point point, const CPlatformChannel* channel) {
    return !IsInInterestZone(point, channel) && !IsInHiddenZone(point, channel) && !IsOutsideOutline(point, channel);
}

void DrawPathStart(cv::Mat& image, cv::Point point) {
    cv::circle(image, point, kDiscRadius, CV_RGB(255, 0, 0), cv::FILLED);
}

void DrawPathPiece(cv::Mat& image, cv::Point from, cv::Point to) {
    cv::line(image, from, to, CV_RGB(0, 255, 0));
}

void DrawPathEnd(cv::Mat& image, cv::Point point) {
    cv::circle(image, point, kDiscRadius, CV_RGB(0, 0, 255), cv::FILLED);
}

bool DrawTrackPath(cv::Mat& image, const TrackPointArray& points, const CPlatformChannel* channel) {
    // Comes before the test for an empty path, so a false result still leaves a white image. The
    // size and type stay those that the caller gave it.
    image = cv::Scalar::all(255);
    const std::vector<cv::Point> path = ThinTrackPath(points);
    if (path.empty())
        return false;

    // The two discs are drawn whatever zone they lie in; only the lines between are filtered.
    DrawPathStart(image, path.front());
    for (std::size_t i = 1; i < path.size(); ++i)
        if (IsDrawable(path[i], channel) && IsDrawable(path[i - 1], channel))
            DrawPathPiece(image, path[i - 1], path[i]);
    DrawPathEnd(image, path.back());
    return true;
}
