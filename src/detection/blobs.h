#pragma once

#include <vector>

#include <opencv2/core/mat.hpp>

/// Pixels of a mask that hang together, kept as horizontal runs.
struct Blob {
    struct Run {
        int Y = 0;
        int Begin = 0;
        int End = 0;  ///< One past the last pixel.
    };

    /// Sets its pixels in a mask whose top left corner lies at `origin` and which covers `Box`.
    void Paint(cv::Mat& mask, cv::Point origin = {}) const;
    void Move(cv::Point offset);

    template <typename Visit>
    void ForEachPixel(Visit visit) const {
        for (const Run run : Runs) {
            for (int x = run.Begin; x < run.End; ++x)
                visit(cv::Point(x, run.Y));
        }
    }

    std::vector<Run> Runs;  ///< From the top, and from the left within a row.
    cv::Rect Box;
    int Area = 0;
};

/// The blobs of a mask of 0 and 255 that have at least `minArea` pixels, the largest first. Pixels that touch only
/// at a corner do not hang together.
std::vector<Blob> FindBlobs(const cv::Mat& mask, int minArea = 1);
