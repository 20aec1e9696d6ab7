/*
 * Builds rasters row by row from a box, the ellipse by narrowing the rectangle's rows.
 */
#pragma once

#include <cmath>

#include <opencv2/core/types.hpp>

#include "model/zones/scan_line.h"

// Zones for driving the detector without a platform.

inline ZoneRaster RectRaster(cv::Rect box) {
    ZoneRaster raster;
    for (int y = box.y; y < box.br().y; ++y)
        raster[y] = {y, {{box.x, box.br().x - 1}}};
    return raster;
}

inline ZoneRaster EllipseRaster(cv::Rect box) {
    ZoneRaster raster = RectRaster(box);
    for (auto& [y, line] : raster) {
        // Measured at the row's middle: four rows give -0.75, -0.25, 0.25 and 0.75.
        const double height = (2.0 * (y - box.y) + 1) / box.height - 1;
        const int inset = static_cast<int>(box.width / 2.0 * (1 - std::sqrt(1 - height * height)));
        line.ranges[0].x0 += inset;
        line.ranges[0].x1 -= inset;
    }
    return raster;
}
