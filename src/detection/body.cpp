#include "detection/body.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "detection/geometry.h"

namespace {

/// What is thinner than this share of the body's thickness is cut off. A tail has about a sixth, a neck a half.
constexpr double kThinShare = 0.3;
/// How far a snout may reach beyond the rounded body, as a share of the body's radius.
constexpr double kFringeShare = 0.5;
/// Holes up to this share of the blob are ears, highlights or noise; larger ones are floor within a curled tail.
constexpr double kHoleShare = 0.1;

// Distances are counted in whole units, of which a step to a neighbour has these many.
constexpr int kStraight = 5;
constexpr int kDiagonal = 7;
constexpr int kFar = 30000;

/// Lowers each of the blob's values to its neighbours' plus the step to them: a distance transform that costs no more
/// than the blob's own pixels, however far a tail widens its box. The map has a margin around the blob.
void SpreadDistances(const Blob& blob, cv::Mat_<short>& map) {
    const auto sweep = [&](const Blob::Run& run, int way) {
        short* row = map[run.Y];
        const short* before = map[run.Y - way];
        int x = way > 0 ? run.Begin : run.End - 1;
        int last = row[x - way];
        for (int left = run.End - run.Begin; left > 0; --left, x += way) {
            const int across = std::min(before[x] + kStraight, std::min(before[x - 1], before[x + 1]) + kDiagonal);
            last = std::min(last + kStraight, std::min<int>(across, row[x]));
            row[x] = static_cast<short>(last);
        }
    };
    for (const Blob::Run& run : blob.Runs)
        sweep(run, 1);
    for (auto run = blob.Runs.rbegin(); run != blob.Runs.rend(); ++run)
        sweep(*run, -1);
}

/// A blob in a small picture of its own, with a margin of one pixel.
struct Patch {
    Patch(const Blob& blob, cv::Point offset)
        : Origin(Grown(blob.Box, 1).tl() + offset), Shape(blob), Size(Grown(blob.Box, 1).size()) {
        Shape.Move(offset - Origin);
        Depth = cv::Mat_<short>(Size, 0);
        Shape.ForEachPixel([&](cv::Point at) { Depth(at) = kFar; });
        SpreadDistances(Shape, Depth);
        Shape.ForEachPixel([&](cv::Point at) { Deepest = std::max<int>(Deepest, Depth(at)); });
    }

    /// Whether a pixel of the arena is the blob's.
    bool Holds(cv::Point place) const { return Whole(Depth).contains(place - Origin) && Depth(place - Origin) > 0; }

    cv::Point Origin;  ///< In the arena.
    Blob Shape;
    cv::Size Size;
    cv::Mat_<short> Depth;  ///< How far inside the blob each pixel is.
    int Deepest = 0;
};

Blob WithoutHoles(const Blob& blob, const Arena& arena) {
    if (std::ssize(blob.Runs) == blob.Box.height)
        return blob;
    cv::Mat shape(blob.Box.size(), CV_8UC1, cv::Scalar(0)), gaps;
    blob.Paint(shape, blob.Box.tl());
    cv::bitwise_not(shape, gaps);
    bool filled = false;
    for (const Blob& gap : FindBlobs(gaps)) {
        if (gap.Area <= kHoleShare * blob.Area && (gap.Box & Grown(Whole(shape), -1)) == gap.Box) {
            gap.Paint(shape);
            filled = true;
        }
    }
    if (!filled)
        return blob;
    shape &= arena.Visible(blob.Box);
    Blob whole = std::move(FindBlobs(shape).front());
    whole.Move(blob.Box.tl());
    return whole;
}

/// Beside a wall the animal's shadow or reflection can push a stretch of the wall over the threshold. Such a stretch
/// runs along the outline for longer than a head is wide, and is nearer to the threshold than to the fur.
std::optional<Blob> WithoutWallShade(const Patch& patch, const Arena& arena) {
    constexpr double kLongContact = 1.2;  // body radii
    constexpr double kPaleShare = 0.4;    // of the way from the fur to the palest pixel
    constexpr double kLeastRest = 0.25;   // of the blob; with less left, the pale part was the animal
    const double longContact = kLongContact * patch.Deepest / kStraight;
    const cv::Rect box = patch.Shape.Box + patch.Origin;
    const auto contactOf = [&](const Blob& part) {
        int contact = 0;
        part.ForEachPixel([&](cv::Point at) { contact += arena.Rim.at<uchar>(at + patch.Origin) != 0; });
        return contact;
    };
    if (cv::countNonZero(arena.Rim(box)) < longContact || contactOf(patch.Shape) < longContact)
        return std::nullopt;

    const auto levelAt = [&](cv::Point at) { return arena.Levels.at<uchar>(at + patch.Origin); };
    double furSum = 0;
    int furCount = 0;
    patch.Shape.ForEachPixel([&](cv::Point at) {
        if (2 * patch.Depth(at) > patch.Deepest) {
            furSum += levelAt(at);
            ++furCount;
        }
    });
    const double fur = furSum / furCount;
    double palest = 0;
    patch.Shape.ForEachPixel([&](cv::Point at) {
        if (arena.Matching.at<uchar>(at + patch.Origin))
            palest = std::max(palest, std::abs(levelAt(at) - fur));
    });

    cv::Mat_<uchar> pale(patch.Size, 0), rest(patch.Size, 0);
    patch.Shape.ForEachPixel(
        [&](cv::Point at) { pale(at) = std::abs(levelAt(at) - fur) > kPaleShare * palest ? 255 : 0; });
    cv::morphologyEx(pale, pale, cv::MORPH_OPEN, cv::Mat());  // spares the body's own blurred edge
    patch.Shape.Paint(rest);
    bool shaded = false;
    for (const Blob& shade : FindBlobs(pale)) {
        if (contactOf(shade) >= longContact) {
            shade.ForEachPixel([&](cv::Point at) { rest(at) = 0; });
            shaded = true;
        }
    }
    std::vector<Blob> parts = FindBlobs(rest, cvCeil(kLeastRest * patch.Shape.Area));
    if (!shaded || parts.empty())
        return std::nullopt;
    return std::move(parts.front());
}

/// The body is what a disc too thick for the tail can reach from within the blob.
std::optional<Body> CutThinParts(const Patch& patch, const Arena& arena) {
    const int cut = std::max(kStraight, cvRound(kThinShare * patch.Deepest));
    if (patch.Deepest <= cut)
        return std::nullopt;
    cv::Mat_<short> distance(patch.Size, kFar);
    patch.Shape.ForEachPixel([&](cv::Point at) { distance(at) = patch.Depth(at) > cut ? 0 : kFar; });
    SpreadDistances(patch.Shape, distance);

    const int reach = cut + kStraight;
    const int fringeReach = reach + cvRound(kFringeShare * patch.Deepest);
    cv::Mat_<uchar> thick(patch.Size, 0);
    patch.Shape.ForEachPixel([&](cv::Point at) { thick(at) = distance(at) <= reach ? 255 : 0; });

    Body body{std::move(FindBlobs(thick).front())};
    body.Radius = 1.0 * patch.Deepest / kStraight;
    body.ForEachPixel([&](cv::Point at) {
        const uchar* pixel = &thick(at);
        if (!(pixel[-1] & pixel[1] & pixel[-patch.Size.width] & pixel[patch.Size.width]))
            body.Edge.push_back(at + patch.Origin);
    });
    const cv::Rect near = Grown(body.Box, (fringeReach - reach) / kStraight + 1);
    // The centre must not jump when an ear opens or closes a hole, or the muzzle is just thick enough to stay. So
    // filled holes weigh nothing, and the weight fades over the fringe. Whole numbers give mirrored bodies mirrored
    // centres.
    cv::Point2l moment;
    std::int64_t weights = 0;
    patch.Shape.ForEachPixel([&](cv::Point at) {
        if (distance(at) >= fringeReach || !near.contains(at))
            return;
        const cv::Point place = at + patch.Origin;
        if (distance(at) > reach)
            body.Fringe.push_back(place);
        const std::int64_t weight =
            arena.Matching.at<uchar>(place) ? fringeReach - std::max<int>(reach, distance(at)) : 0;
        moment += cv::Point2l(weight * place.x, weight * place.y);
        weights += weight;
    });
    if (weights == 0)
        return std::nullopt;
    body.Centre = cv::Point2d(moment) / static_cast<double>(weights);
    body.Move(patch.Origin);
    return body;
}

void MeasureSpread(Body& body) {
    double across = 0, slant = 0, down = 0;
    for (const Blob::Run& run : body.Runs) {
        const double count = run.End - run.Begin;
        const cv::Point2d middle = cv::Point2d((run.Begin + run.End - 1) / 2.0, run.Y) - body.Centre;
        const double share = count / body.Area;
        across += share * (middle.x * middle.x + (count * count - 1) / 12);
        slant += share * middle.x * middle.y;
        down += share * middle.y * middle.y;
    }
    body.Spread = {across, slant, slant, down};
    body.Length = 4 * std::sqrt((across + down) / 2 + std::hypot((across - down) / 2, slant));
}

/// Compares the body with what is visible a little way outside it. Needs its level.
void MeasureContrast(Body& body, const Patch& patch, const Arena& arena) {
    constexpr double kOutside = 1.7;  // times the way from the centre to the edge
    std::vector<uchar> levels;
    levels.reserve(body.Edge.size());
    for (const cv::Point& pixel : body.Edge) {
        const cv::Point at = body.Centre + kOutside * (cv::Point2d(pixel) - body.Centre);
        if (Whole(arena.Visible).contains(at) && arena.Visible.at<uchar>(at) && !patch.Holds(at))
            levels.push_back(arena.Levels.at<uchar>(at));
    }
    if (levels.empty())
        return;
    const auto quartile = [&](int number) {
        const auto nth = levels.begin() + (std::ssize(levels) - 1) * number / 4;
        std::ranges::nth_element(levels, nth);
        return *nth - body.Level;
    };
    body.Contrast = quartile(2);
    body.Distinctness = body.Contrast > 0 ? quartile(1) : -quartile(3);
}

void MeasurePlace(Body& body, const Arena& arena) {
    std::int64_t levels = 0;
    int interest = 0;
    body.ForEachPixel([&](cv::Point at) {
        levels += arena.Levels.at<uchar>(at);
        interest += arena.Interest.at<uchar>(at) != 0;
    });
    const auto rim = std::ranges::count_if(body.Edge, [&](cv::Point at) { return arena.Rim.at<uchar>(at); });
    body.Level = 1.0 * levels / body.Area;
    body.RimShare = 1.0 * rim / std::ssize(body.Edge);
    body.InterestShare = 1.0 * interest / body.Area;
}

}  // namespace

std::optional<Body> FindBody(const Blob& blob, const Arena& arena) {
    Patch patch(WithoutHoles(blob, arena), {});
    if (const std::optional<Blob> unshaded = WithoutWallShade(patch, arena))
        patch = Patch(*unshaded, patch.Origin);
    std::optional<Body> body = CutThinParts(patch, arena);
    if (body) {
        MeasureSpread(*body);
        MeasurePlace(*body, arena);
        MeasureContrast(*body, patch, arena);
    }
    return body;
}
