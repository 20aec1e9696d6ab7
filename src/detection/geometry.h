/*
 * Stateless helpers for pixel boxes and direction vectors.
 */
#pragma once

#include <opencv2/core/mat.hpp>

// The result is not clipped: margin 2 takes x 1, width 5 to x -1, width 9.
inline cv::Rect Grown(cv::Rect box, int margin) {
    return {box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin};
}

inline cv::Rect Whole(const cv::Mat& image) {
    return {0, 0, image.cols, image.rows};
}

/// The vector at length 1; zero stays zero.
inline cv::Point2d Unit(cv::Point2d vector) {
    const double length = cv::norm(vector);
    return length > 0 ? vector / length : vector;
}
