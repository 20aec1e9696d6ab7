/*
 * Adds up a channel's movement along both axes over a window and, on the window's first frame,
 * turns the sum into a verdict that later frames repeat.
 */
#include "design/platform/still_watch.h"

#include "model/analysis/track_pass.h"

StillWatch::StillWatch(int frameRate) : WindowFrames(ImmobilityWindowPoints(frameRate)) {}

bool StillWatch::Update(int channel, cv::Point body, float threshold) {
    Animal& animal = Animals[channel];
    animal.Movement += std::abs(body.x - animal.Previous.x) + std::abs(body.y - animal.Previous.y);
    animal.Previous = body;
    if (FrameInWindow == 0) {
        animal.Still = static_cast<float>(animal.Movement) <= threshold;
        animal.Movement = 0;
    }
    return animal.Still;
}
