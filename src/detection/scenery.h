#pragma once

#include "detection/arena.h"

/// Remembers what lies between the thresholds but is not the animal: dark corners, objects, droppings.
/// Taking it out of a frame keeps it from competing with the animal and from fusing with its body.
class Scenery {
public:
    /// Copies the arena's matching pixels to `fresh`, except for those that look as the scenery there does.
    void Subtract(const Arena& arena, cv::Mat& fresh) const;

    /// Learns from everything outside `animal`. What the first frame shows is scenery at once; what comes later
    /// has to lie still for a while.
    void Learn(const Arena& arena, cv::Rect animal);

private:
    cv::Mat Look;  ///< The level of each remembered pixel.
    cv::Mat Age;   ///< For how many frames it has had that level; 0 where nothing is remembered.
};
