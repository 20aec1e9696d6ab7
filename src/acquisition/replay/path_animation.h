#pragma once

#include <vector>

#include <opencv2/core/mat.hpp>

#include "model/platform/channel.h"

/// Draws a trial's path piece by piece, as the animal walked it.
class PathAnimation {
public:
    /// The path must have a point. The channel, which may be empty, says where it is not shown.
    PathAnimation(std::vector<cv::Point> path, ChannelHandle channel, cv::Size size);

    /// Draws the next stretch. False once the last point is drawn.
    bool Advance();
    const cv::Mat& GetImage() const { return Image; }

private:
    bool IsShown(std::size_t index) const;

    std::vector<cv::Point> Path;
    ChannelHandle Channel;
    cv::Mat Image;
    std::size_t Position = 0;
};
