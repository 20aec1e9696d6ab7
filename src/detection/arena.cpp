#include "detection/arena.h"

#include <algorithm>
#include <limits>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

void Paint(cv::Mat& mask, const ZoneRaster& raster, uchar value) {
    for (const auto& [row, line] : raster) {
        if (row < 0 || row >= mask.rows)
            continue;
        for (const ScanRange& range : line.ranges) {
            const int first = std::max(range.x0, 0);
            const int last = std::min(range.x1, mask.cols - 1);
            if (first <= last)
                std::fill(mask.ptr(row) + first, mask.ptr(row) + last + 1, value);
        }
    }
}

}  // namespace

void Arena::SetOutline(const ZoneRaster& outline) {
    Outline = outline;
    MaskFrameSize = {};
}

void Arena::SetInterestZones(std::span<const ZoneRaster> zones) {
    InterestZones.assign(zones.begin(), zones.end());
    MaskFrameSize = {};
}

void Arena::SetHiddenZones(std::span<const ZoneRaster> zones) {
    HiddenZones.assign(zones.begin(), zones.end());
    MaskFrameSize = {};
}

void Arena::SetBackground(const cv::Mat& frame) {
    Background.release();
    if (!frame.empty() && frame.type() == CV_8UC3)
        cv::cvtColor(frame, Background, cv::COLOR_BGR2GRAY);
}

cv::Mat Arena::Segment(const cv::Mat& frame, bool byBackground) {
    if (frame.size() != MaskFrameSize)
        BuildMasks(frame.size());
    if (Box.empty() || (byBackground && Background.size() != frame.size()))
        return {};
    cv::cvtColor(frame(Box), Pixels, cv::COLOR_BGR2GRAY);
    if (byBackground)
        cv::absdiff(Pixels, Background(Box), Pixels);
    cv::inRange(Pixels, LowThreshold, HighThreshold, Pixels);
    cv::bitwise_and(Pixels, Visible, Pixels);
    return Pixels;
}

cv::Point Arena::NearestInside(cv::Point point) const {
    if (cv::Rect({}, Inner.size()).contains(point) && Inner.at<uchar>(point))
        return point;
    cv::Point nearest = point;
    double least = std::numeric_limits<double>::max();
    for (int reach = 4; reach < 4 * std::max(Inner.cols, Inner.rows); reach *= 2) {
        const cv::Rect window =
            cv::Rect(point.x - reach, point.y - reach, 2 * reach + 1, 2 * reach + 1) & cv::Rect({}, Inner.size());
        for (int y = window.y; y < window.br().y; ++y) {
            for (int x = window.x; x < window.br().x; ++x) {
                const cv::Point step = cv::Point(x, y) - point;
                if (Inner.at<uchar>(y, x) && step.ddot(step) < least) {
                    least = step.ddot(step);
                    nearest = {x, y};
                }
            }
        }
        if (least <= static_cast<double>(reach) * reach)
            break;
    }
    return nearest;
}

void Arena::BuildMasks(cv::Size frameSize) {
    MaskFrameSize = frameSize;
    cv::Mat whole = cv::Mat::zeros(frameSize, CV_8UC1);
    Paint(whole, Outline, 255);
    Box = cv::boundingRect(whole);
    Interest.release();
    if (Box.empty())
        return;

    for (const ZoneRaster& zone : HiddenZones)
        Paint(whole, zone, 0);
    whole(Box).copyTo(Visible);
    cv::erode(Visible, Inner, {}, {-1, -1}, 1, cv::BORDER_CONSTANT, 0);

    if (InterestZones.empty())
        return;
    whole = 0;
    for (const ZoneRaster& zone : InterestZones)
        Paint(whole, zone, 255);
    whole(Box).copyTo(Interest);
}
