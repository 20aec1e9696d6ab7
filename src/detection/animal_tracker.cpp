#include "detection/animal_tracker.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

std::optional<BQ_MouseTarget> AnimalTracker::Update(const cv::Mat& pixels, const Arena& arena, cv::Size minSize,
                                                    cv::Size maxSize) {
    cv::Mat bodies, labels, stats, centres;
    cv::morphologyEx(pixels, bodies, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    const int count = cv::connectedComponentsWithStats(bodies, labels, stats, centres);
    std::optional<BQ_MouseTarget> best;
    int bestLabel = 0;
    for (int i = 1; i < count; ++i) {
        const int* stat = stats.ptr<int>(i);
        const cv::Rect box(stat[0], stat[1], stat[2], stat[3]);
        if (box.width < minSize.width || box.width > maxSize.width || box.height < minSize.height ||
            box.height > maxSize.height || (best && stat[4] <= best->Area))
            continue;
        const cv::Point centre = cv::Point2d(centres.at<double>(i, 0), centres.at<double>(i, 1));
        best = BQ_MouseTarget{.Box = box, .Body = arena.NearestInside(centre), .Area = stat[4]};
        bestLabel = i;
    }
    if (!best)
        return best;
    const cv::Moments moments = cv::moments(labels(best->Box) == bestLabel, true);
    const double angle = std::atan2(2 * moments.mu11, moments.mu20 - moments.mu02) / 2;
    const cv::Point2d axis(std::cos(angle), std::sin(angle));
    Direction = axis.dot(Direction) < 0 ? -axis : axis;
    const cv::Point half = Direction * (std::max(best->Box.width, best->Box.height) / 2);
    best->Head = best->Body + half;
    best->Third = best->Body - half;
    return best;
}
