#include "detection/body.h"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "detection/geometry.h"

namespace {

/// What is thinner than this share of the body's thickness is cut off. A tail has about a sixth, a neck a half.
constexpr double kThinShare = 0.3;
/// In pixels: the least cut, which removes lines two pixels wide.
constexpr double kLeastCut = 1.2;
/// How far a snout may reach beyond the rounded body, as a share of the body's radius.
constexpr double kFringeShare = 0.5;
/// Holes up to this share of the blob are ears, highlights or noise; larger ones are floor within a curled tail.
constexpr double kHoleShare = 0.1;

void FillHoles(cv::Mat& shape, int largest) {
    const cv::Rect inner = Grown(Whole(shape), -1);
    for (const Blob& gap : FindBlobs(~shape)) {
        if (gap.Area <= largest && (gap.Box & inner) == gap.Box)
            gap.Paint(shape);
    }
}

cv::Mat_<float> DistanceToZero(const cv::Mat& mask) {
    cv::Mat_<float> distance;
    cv::distanceTransform(mask, distance, cv::DIST_L2, cv::DIST_MASK_5);
    return distance;
}

void MeasureSpread(Body& body) {
    // Whole numbers keep the sums exact, so mirrored bodies have mirrored centres.
    std::int64_t x = 0, y = 0, xx = 0, xy = 0, yy = 0;
    for (const cv::Point& pixel : body.Pixels) {
        const cv::Point2l at = pixel - body.Box.tl();
        x += at.x;
        y += at.y;
        xx += at.x * at.x;
        xy += at.x * at.y;
        yy += at.y * at.y;
    }
    const double count = body.Area;
    const cv::Point2d mean(x / count, y / count);
    const double across = xx / count - mean.x * mean.x;
    const double down = yy / count - mean.y * mean.y;
    const double slant = xy / count - mean.x * mean.y;
    body.Centre = mean + cv::Point2d(body.Box.tl());
    body.Spread = {across, slant, slant, down};
    body.Length = std::max(1.0, 4 * std::sqrt((across + down) / 2 + std::hypot((across - down) / 2, slant)));
}

/// The median level on a frame around the body, or nothing when none of it is visible.
std::optional<int> FloorLevel(const Body& body, const Arena& arena) {
    const cv::Rect around = Grown(body.Box, cvCeil(body.Radius / 2));
    std::vector<uchar> levels;
    const auto take = [&](int x, int y) {
        if (Whole(arena.Visible).contains({x, y}) && arena.Visible.at<uchar>(y, x))
            levels.push_back(arena.Levels.at<uchar>(y, x));
    };
    for (int x = around.x; x < around.br().x; ++x) {
        take(x, around.y);
        take(x, around.br().y - 1);
    }
    for (int y = around.y; y < around.br().y; ++y) {
        take(around.x, y);
        take(around.br().x - 1, y);
    }
    if (levels.empty())
        return std::nullopt;
    const auto middle = levels.begin() + std::ssize(levels) / 2;
    std::ranges::nth_element(levels, middle);
    return *middle;
}

/// `depth` tells how far inside the blob a pixel is, and starts at `origin`.
void MeasureSurroundings(Body& body, const Arena& arena, const cv::Mat_<float>& depth, cv::Point origin) {
    constexpr float kEdgeDepth = 1.5f;
    std::int64_t levels = 0;
    int edge = 0, rim = 0, interest = 0;
    for (const cv::Point& pixel : body.Pixels) {
        levels += arena.Levels.at<uchar>(pixel);
        interest += arena.Interest.at<uchar>(pixel) != 0;
        if (depth(pixel - origin) < kEdgeDepth) {
            ++edge;
            rim += arena.Rim.at<uchar>(pixel) != 0;
        }
    }
    const double level = 1.0 * levels / body.Area;
    body.Contrast = FloorLevel(body, arena).value_or(cvRound(level)) - level;
    body.RimShare = 1.0 * rim / std::max(edge, 1);
    body.InterestShare = 1.0 * interest / body.Area;
}

}  // namespace

std::optional<Body> FindBody(const Blob& blob, const Arena& arena) {
    const cv::Point origin = Grown(blob.Box, 1).tl();
    cv::Mat shape = cv::Mat::zeros(Grown(blob.Box, 1).size(), CV_8UC1);
    blob.Paint(shape, origin);
    FillHoles(shape, cvCeil(kHoleShare * blob.Area));
    shape(Grown(Whole(shape), -1)) &= arena.Visible(blob.Box);

    Body body;
    const cv::Mat_<float> depth = DistanceToZero(shape);
    cv::minMaxLoc(depth, nullptr, &body.Radius);
    const double cut = std::max(kLeastCut, kThinShare * body.Radius);
    if (body.Radius <= cut)
        return std::nullopt;

    // The body is what a disc of radius `cut` can reach from within the blob.
    const cv::Mat shallow = depth <= cut;
    const double reach = cut + 1;
    const double fringeReach = reach + kFringeShare * body.Radius;
    const cv::Rect window = Grown(cv::boundingRect(~shallow), cvCeil(fringeReach)) & Whole(shape);
    const cv::Mat_<float> distance = DistanceToZero(shallow(window));
    const Blob trunk = std::move(FindBlobs((distance <= reach) & shape(window)).front());

    const cv::Point corner = origin + window.tl();
    body.Box = trunk.Box + corner;
    body.Area = trunk.Area;
    body.Pixels.reserve(trunk.Area);
    for (const Blob::Run& run : trunk.Runs) {
        for (int x = run.Begin; x < run.End; ++x)
            body.Pixels.push_back(corner + cv::Point(x, run.Y));
    }
    const cv::Rect near = Grown(trunk.Box, cvCeil(fringeReach - reach)) & Whole(distance);
    for (int y = near.y; y < near.br().y; ++y) {
        const uchar* inBlob = shape.ptr(window.y + y) + window.x;
        for (int x = near.x; x < near.br().x; ++x) {
            if (inBlob[x] && distance(y, x) > reach && distance(y, x) <= fringeReach)
                body.Fringe.push_back(corner + cv::Point(x, y));
        }
    }
    MeasureSpread(body);
    MeasureSurroundings(body, arena, depth, origin);
    return body;
}
