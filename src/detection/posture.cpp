#include "detection/posture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "detection/geometry.h"

namespace {

/// The pull of the last heading on the axis, as a share of the body's spread.
constexpr double kHeadingPull = 0.08;
/// The skewness along the axis of a plainly pear-shaped body.
constexpr double kPlainTaper = 0.2;
constexpr double kTaperWeight = 0.5;
/// A line that stands out by this share of the body's contrast is plainly there.
constexpr double kPlainRidge = 0.2;

cv::Point2d MainAxis(const Body& body, cv::Point2d heading) {
    const double pull = kHeadingPull * cv::trace(body.Spread);
    const cv::Matx22d spread = body.Spread + pull * cv::Vec2d(heading) * cv::Vec2d(heading).t();
    const double angle = std::atan2(2 * spread(0, 1), spread(0, 0) - spread(1, 1)) / 2;
    const cv::Point2d axis(std::cos(angle), std::sin(angle));
    return axis.dot(heading) < 0 ? -axis : axis;
}

/// Positive when the body narrows in the direction of the axis, as it does from the haunches to the snout.
double Taper(const Body& body, cv::Point2d axis) {
    double squares = 0, cubes = 0;
    for (const cv::Point& pixel : body.Pixels) {
        const double along = axis.dot(cv::Point2d(pixel) - body.Centre);
        squares += along * along;
        cubes += along * along * along;
    }
    return squares > 0 ? cubes / body.Area / std::pow(squares / body.Area, 1.5) : 0;
}

/// The pixels of one end of the body, from which its landmarks are taken.
class EndPixels {
public:
    EndPixels(const Body& body, cv::Point2d outward) : Centre(body.Centre), Outward(outward), From(body.Length / 6) {}

    void Add(const std::vector<cv::Point>& pixels) {
        for (const cv::Point& pixel : pixels) {
            if (Outward.dot(cv::Point2d(pixel) - Centre) >= From)
                Pixels.emplace_back(pixel);
        }
    }

    /// The middle of the pixels that come within `depth` of the highest `height`, the higher weighing more.
    template <typename Height>
    cv::Point2d Summit(double depth, Height height) const {
        double top = std::numeric_limits<double>::lowest();
        for (const cv::Point2d& pixel : Pixels)
            top = std::max(top, height(pixel));
        cv::Point2d sum;
        double weights = 0;
        for (const cv::Point2d& pixel : Pixels) {
            const double weight = std::max(0.0, height(pixel) - top + depth);
            sum += weight * pixel;
            weights += weight;
        }
        return weights > 0 ? sum / weights : Centre;
    }

    /// The farthest place from `pivot`, averaged over `depth`.
    cv::Point2d Farthest(cv::Point2d pivot, double depth) const {
        return Summit(depth, [&](cv::Point2d pixel) { return cv::norm(pixel - pivot); });
    }

    /// Where the ray from `pivot` leaves the pixels.
    cv::Point2d Exit(cv::Point2d pivot, cv::Point2d direction) const {
        double reach = 0;
        for (const cv::Point2d& pixel : Pixels) {
            if (std::abs(direction.cross(pixel - pivot)) <= 1)
                reach = std::max(reach, direction.dot(pixel - pivot));
        }
        return pivot + reach * direction;
    }

private:
    cv::Point2d Centre;
    cv::Point2d Outward;
    double From;
    std::vector<cv::Point2d> Pixels;
};

/// The level between pixels, or NaN outside the picture.
float LevelAt(const cv::Mat& levels, cv::Point2d at) {
    const int x = cvFloor(at.x), y = cvFloor(at.y);
    if (x < 0 || y < 0 || x + 1 >= levels.cols || y + 1 >= levels.rows)
        return std::numeric_limits<float>::quiet_NaN();
    const uchar* upper = levels.ptr(y) + x;
    const uchar* lower = levels.ptr(y + 1) + x;
    const double right = at.x - x, down = at.y - y;
    return static_cast<float>(
        std::lerp(upper[0] + right * (upper[1] - upper[0]), lower[0] + right * (lower[1] - lower[0]), down));
}

struct TailTrace {
    double Plainness = 0;  ///< 0 to 1.
    cv::Point2d Start;     ///< Its nearest traced point.
};

/// Follows a thin line away from `root`, through half rings of growing radius. It reads the levels and not the
/// thresholded picture, because a tail is mostly paler than the fur for which the thresholds are set.
TailTrace TraceTail(const Body& body, const cv::Mat& levels, cv::Point2d root, cv::Point2d outward) {
    constexpr int kRings = 7;
    constexpr int kRays = 65;
    constexpr double kRayAngle = std::numbers::pi / 56;
    constexpr int kBend = 3;            // rays from one ring to the next
    constexpr double kFirstRing = 0.9;  // in body radii, like the next two
    constexpr double kRingGap = 0.3;
    constexpr double kFlank = 0.25;  // from the middle of a tail to the floor beside it
    constexpr double kLeastFlank = 1.5;

    std::array<cv::Point2d, kRays> rays;
    for (int ray = 0; ray < kRays; ++ray) {
        const double angle = (ray - kRays / 2) * kRayAngle;
        rays[ray] = std::cos(angle) * outward + std::sin(angle) * cv::Point2d(-outward.y, outward.x);
    }
    const double flank = std::max(kLeastFlank, kFlank * body.Radius);
    const double plain = std::copysign(std::max(1.0, kPlainRidge * std::abs(body.Contrast)), body.Contrast);

    // From the outside in: for each ray, the best sum over a line that ends on it.
    std::array<double, kRays> sums{};
    for (int ring = kRings - 1; ring >= 0; --ring) {
        const std::array<double, kRays> outer = sums;
        for (int ray = 0; ray < kRays; ++ray) {
            const cv::Point2d at = root + (kFirstRing + ring * kRingGap) * body.Radius * rays[ray];
            const cv::Point2d aside = flank * cv::Point2d(-rays[ray].y, rays[ray].x);
            const float middle = LevelAt(levels, at);
            const double left = (LevelAt(levels, at + aside) - middle) / plain;
            const double right = (LevelAt(levels, at - aside) - middle) / plain;
            const double ridge = left > 0 && right > 0 ? std::min(left, right) : 0;
            sums[ray] =
                std::min(ridge, 1 + ridge / 100) + *std::max_element(outer.begin() + std::max(0, ray - kBend),
                                                                     outer.begin() + std::min(kRays, ray + kBend + 1));
        }
    }
    const auto best = std::ranges::max_element(sums);
    return {std::min(1.0, *best / kRings), root + kFirstRing * body.Radius * rays[best - sums.begin()]};
}

BodyEnd FindEnd(const Body& body, const Arena& arena, cv::Point2d outward) {
    EndPixels end(body, outward);
    end.Add(body.Pixels);
    // A bent body ends beside its axis, so each end has a direction of its own.
    const cv::Point2d cap = end.Farthest(body.Centre, 0.5 * body.Radius);
    const cv::Point2d direction = Unit(cap - body.Centre + outward);
    const cv::Point2d blunt = end.Exit(cap, direction);
    const cv::Point2d root = blunt - 0.5 * body.Radius * direction;
    const TailTrace tail = TraceTail(body, arena.Levels, root, direction);

    BodyEnd result{.Tail = tail.Plainness};
    result.TailBase = blunt + tail.Plainness * (end.Exit(root, Unit(tail.Start - root)) - blunt);
    end.Add(body.Fringe);
    result.Snout = end.Farthest(blunt - 1.5 * body.Radius * direction, std::max(1.0, 0.08 * body.Radius));
    return result;
}

}  // namespace

Posture FindPosture(const Body& body, const Arena& arena, cv::Point2d heading) {
    Posture posture{.Axis = MainAxis(body, heading)};
    posture.Ends = {FindEnd(body, arena, posture.Axis), FindEnd(body, arena, -posture.Axis)};
    posture.Evidence = posture.Ends[1].Tail - posture.Ends[0].Tail +
                       kTaperWeight * std::clamp(Taper(body, posture.Axis) / kPlainTaper, -1.0, 1.0);
    return posture;
}
