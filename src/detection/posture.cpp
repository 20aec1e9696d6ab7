#include "detection/posture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "detection/geometry.h"

namespace {

/// The pull of the last heading on the axis, as a share of the body's spread.
constexpr double kHeadingPull = 0.08;
/// The skewness along the axis of a plainly pear-shaped body, and what that weighs against a plain tail.
constexpr double kPlainTaper = 0.2;
constexpr double kTaperWeight = 0.5;
/// The length of the very point of the snout or the rump, in body radii.
constexpr double kPointShare = 0.08;

cv::Point2d MainAxis(const Body& body, cv::Point2d heading) {
    const double pull = kHeadingPull * cv::trace(body.Spread);
    const cv::Matx22d spread = body.Spread + pull * cv::Vec2d(heading) * cv::Vec2d(heading).t();
    const double angle = std::atan2(2 * spread(0, 1), spread(0, 0) - spread(1, 1)) / 2;
    const cv::Point2d axis(std::cos(angle), std::sin(angle));
    return axis.dot(heading) < 0 ? -axis : axis;
}

/// Positive when the body narrows in the direction of the axis, as it does from the haunches to the snout.
double Taper(const Body& body, cv::Point2d axis) {
    double sum = 0, squares = 0, cubes = 0;
    for (const Blob::Run& run : body.Runs) {
        const double count = run.End - run.Begin;
        const double mean = axis.dot(cv::Point2d((run.Begin + run.End - 1) / 2.0, run.Y) - body.Centre);
        const double variance = axis.x * axis.x * (count * count - 1) / 12;
        sum += count * mean;
        squares += count * (mean * mean + variance);
        cubes += count * mean * (mean * mean + 3 * variance);
    }
    const double mean = sum / body.Area;
    const double variance = squares / body.Area - mean * mean;
    return variance > 0 ? (cubes / body.Area - 3 * mean * variance - mean * mean * mean) / std::pow(variance, 1.5) : 0;
}

/// The level between pixels; NaN outside the picture, which fails every comparison.
inline float LevelAt(const cv::Mat& levels, cv::Point2f at) {
    if (!(at.x >= 0 && at.y >= 0 && at.x < levels.cols - 1 && at.y < levels.rows - 1))
        return std::numeric_limits<float>::quiet_NaN();
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    const uchar* upper = levels.ptr(y) + x;
    const uchar* lower = levels.ptr(y + 1) + x;
    const float above = upper[0] + (at.x - x) * (upper[1] - upper[0]);
    const float below = lower[0] + (at.x - x) * (lower[1] - lower[0]);
    return above + (at.y - y) * (below - above);
}

/// The edge of one end of the body, from which its landmarks are taken.
class EndEdge {
public:
    EndEdge(const Body& body, cv::Point2d outward) : Shape(body), Outward(outward) {
        Pixels.reserve(body.Edge.size() + body.Fringe.size());
        Add(body.Edge);
    }

    void Add(const std::vector<cv::Point>& pixels) {
        constexpr double kEndStart = 1.0 / 6;  // body lengths from the centre
        for (const cv::Point& pixel : pixels) {
            if (Outward.dot(cv::Point2d(pixel) - Shape.Centre) >= kEndStart * Shape.Length)
                Pixels.emplace_back(pixel);
        }
    }

    /// The middle of the pixels that come within `depth` of the greatest `height`, the higher weighing more.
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
        return weights > 0 ? sum / weights : Shape.Centre;
    }

    cv::Point2d Farthest(cv::Point2d pivot, double depth) const {
        return Summit(depth, [&](cv::Point2d pixel) { return cv::norm(pixel - pivot); });
    }

    /// Where the ray from `pivot` crosses the edge.
    cv::Point2d Exit(cv::Point2d pivot, cv::Point2d direction) const {
        double reach = 0;
        for (const cv::Point2d& pixel : Pixels) {
            if (std::abs(direction.cross(pixel - pivot)) <= 1)
                reach = std::max(reach, direction.dot(pixel - pivot));
        }
        return pivot + reach * direction;
    }

private:
    const Body& Shape;
    cv::Point2d Outward;
    std::vector<cv::Point2d> Pixels;
};

/// How plainly, from 0 to 1, a thin line leads away from `root` through half rings of growing radius. It reads the
/// levels and not the thresholded picture, because a tail is mostly paler than the fur that the thresholds are set for.
double TraceTail(const Body& body, const cv::Mat& levels, cv::Point2d root, cv::Point2d outward) {
    constexpr int kRings = 6;
    constexpr int kRays = 61;
    constexpr double kRayAngle = 4 * std::numbers::pi / 180;
    constexpr int kBend = 3;            // rays from one ring to the next
    constexpr double kFirstRing = 0.9;  // in body radii, like the next two
    constexpr double kRingGap = 0.35;
    constexpr double kFlank = 0.25;      // from the middle of a tail to the floor beside it
    constexpr double kLeastFlank = 1.5;  // pixels
    constexpr double kPlainRidge = 0.2;  // of the body's contrast

    static const auto fan = [] {
        std::array<cv::Point2f, kRays> turns;
        for (int ray = 0; ray < kRays; ++ray)
            turns[ray] = cv::Point2d(std::cos((ray - kRays / 2) * kRayAngle), std::sin((ray - kRays / 2) * kRayAngle));
        return turns;
    }();
    const cv::Point2f ahead = outward, aside(-ahead.y, ahead.x), from = root;
    const double flank = std::max(kLeastFlank, kFlank * body.Radius);
    const float scale = 1 / std::copysign(std::max(1.0, kPlainRidge * std::abs(body.Contrast)), body.Contrast);

    // From the outside in: for each ray, the best sum over a line that ends on it. Padded by the bend.
    std::array<float, kRays + 2 * kBend> sums{};
    for (int ring = kRings - 1; ring >= 0; --ring) {
        const float radius = (kFirstRing + ring * kRingGap) * body.Radius;
        std::array<float, kRays> samples;
        for (int ray = 0; ray < kRays; ++ray)
            samples[ray] = scale * LevelAt(levels, from + radius * (fan[ray].x * ahead + fan[ray].y * aside));

        const int side = std::max(1, cvRound(flank / (radius * kRayAngle)));
        const auto outer = std::exchange(sums, {});
        for (int ray = side; ray < kRays - side; ++ray) {
            const float left = samples[ray - side] - samples[ray];
            const float right = samples[ray + side] - samples[ray];
            const float ridge = std::min(std::max(0.0f, left), std::max(0.0f, right));
            float onward = 0;
            for (int next = ray; next <= ray + 2 * kBend; ++next)
                onward = std::max(onward, outer[next]);
            sums[ray + kBend] = onward + std::min(ridge, 1.0f);
        }
    }
    return std::ranges::max(sums) / kRings;
}

/// Thresholds are mostly set close to the fur, and then end a body short of where the eye sees its edge: half way
/// between the fur and the floor. Moves a point on the thresholded edge out to there, if the floor is near.
cv::Point2d VisibleEdge(const Body& body, const cv::Mat& levels, cv::Point2d edge, cv::Point2d outward) {
    constexpr double kMostBlur = 0.25;   // body radii
    constexpr double kLeastRise = 0.25;  // of the body's contrast; with less, a dark tail or a wall goes on
    constexpr double kStep = 0.5;
    const double reach = 1 + kMostBlur * body.Radius;
    const double sign = body.Contrast < 0 ? -1 : 1;
    const double beyond = LevelAt(levels, edge + reach * outward);
    if (!(sign * (beyond - body.Level) > kLeastRise * std::abs(body.Contrast)))
        return edge;
    const double halfWay = (beyond + body.Level) / 2;
    double moved = 0;
    while (moved < reach && sign * (halfWay - LevelAt(levels, edge + (moved + kStep / 2) * outward)) > 0)
        moved += kStep;
    return edge + moved * outward;
}

/// One end of the body, examined for what it would be as the rear and as the front.
class EndFinder {
public:
    EndFinder(const Body& body, const cv::Mat& levels, cv::Point2d outward)
        : Shape(body), Levels(levels), Edge(body, outward) {
        constexpr double kCapDepth = 0.5;  // body radii
        // A bent body ends beside its axis, so each end has a direction of its own.
        const cv::Point2d cap = Edge.Farthest(body.Centre, kCapDepth * body.Radius);
        Direction = Unit(cap - body.Centre + outward);
        Blunt = Edge.Exit(cap, Direction);
        FindTailBase();
    }

    /// Completes the end, given where the tail would start at the other one.
    BodyEnd WithSnout(cv::Point2d otherTailBase) {
        constexpr double kHeadLength = 1.75;  // body radii
        constexpr double kCurl = 0.5;
        // The head of a bent animal carries on the curve of its spine.
        const cv::Point2d bend = Direction + Unit(otherTailBase - Shape.Centre);
        const cv::Point2d neck = Blunt - kHeadLength * Shape.Radius * Unit(Direction + kCurl * bend);
        Edge.Add(Shape.Fringe);
        const cv::Point2d tip = Edge.Farthest(neck, PointDepth());
        End.Tip = tip;
        End.Snout = VisibleEdge(Shape, Levels, tip, Unit(tip - neck));
        return End;
    }

    cv::Point2d TailBase() const { return End.TailBase; }

private:
    void FindTailBase() {
        constexpr double kRootDepth = 0.5;  // body radii
        const cv::Point2d root = Blunt - kRootDepth * Shape.Radius * Direction;
        End.Tail = TraceTail(Shape, Levels, root, Direction);
        // The rump comes to a point where the tail starts; paws stick out too, but further aside.
        const cv::Point2d rump = Edge.Summit(PointDepth(), [&](cv::Point2d pixel) {
            const double aside = Direction.cross(pixel - root);
            return Direction.dot(pixel - root) - aside * aside / Shape.Radius;
        });
        // That point was rounded off with the tail.
        End.TailBase = VisibleEdge(Shape, Levels, rump, Direction) + kPointShare * Shape.Radius * Direction;
    }

    /// Over how much of an outermost point its place is averaged.
    double PointDepth() const { return std::max(1.0, kPointShare * Shape.Radius); }

    const Body& Shape;
    const cv::Mat& Levels;
    EndEdge Edge;
    cv::Point2d Direction;
    cv::Point2d Blunt;  ///< Where the rounded body ends.
    BodyEnd End;
};

}  // namespace

Posture FindPosture(const Body& body, const Arena& arena, cv::Point2d heading) {
    Posture posture{.Axis = MainAxis(body, heading)};
    EndFinder ahead(body, arena.Levels, posture.Axis), behind(body, arena.Levels, -posture.Axis);
    posture.Ends = {ahead.WithSnout(behind.TailBase()), behind.WithSnout(ahead.TailBase())};
    posture.Evidence = posture.Ends[1].Tail - posture.Ends[0].Tail +
                       kTaperWeight * std::clamp(Taper(body, posture.Axis) / kPlainTaper, -1.0, 1.0);
    return posture;
}
