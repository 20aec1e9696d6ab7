#pragma once

#include <map>

#include <opencv2/core/types.hpp>

/// Judges, a few times a second, which animals of the preview keep still.
class StillWatch {
public:
    explicit StillWatch(int frameRate = 0);

    /// Takes the channel's animal of the present frame, and returns the verdict of the last full window.
    /// `threshold` is in pixels per window.
    bool Update(int channel, cv::Point body, float threshold);
    void EndFrame() { FrameInWindow = (FrameInWindow + 1) % WindowFrames; }

private:
    struct Animal {
        cv::Point Previous;
        int Movement = 0;  ///< Pixels along the two axes since the last verdict.
        bool Still = false;
    };

    int WindowFrames;
    int FrameInWindow = 0;
    std::map<int, Animal> Animals;  ///< By channel index.
};
