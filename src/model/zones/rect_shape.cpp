/*
 * Tests points against the zone's box and turns that box into raster rows and per-row pixel
 * counts, from which CZoneShape works out centroid and coverage.
 */
#include "model/zones/rect_shape.h"

#include <algorithm>

#include <QPainter>

bool CRectShape::Contains(int x, int y) const {
    const ZoneBox& box = GetBox();
    return box.Left <= x && x <= box.Right() && box.Top <= y && y <= box.Bottom();
}

bool CRectShape::IsNearEdgePair(int x1, int y1, int x2, int y2) const {
    constexpr int kNear = 7, kFurther = 11;
    const auto edgeDistances = [&box = GetBox()](int x, int y) {
        return std::array{y - box.Top, box.Right() - x, box.Bottom() - y, x - box.Left};
    };
    const auto first = edgeDistances(x1, y1);
    // The edges run top, right, bottom, left, and the second point is measured from the edge
    // nearest to the first. Distances of 3 and then 14 pass, as 14 - 3 = 11, while 3 and 13 fail.
    const auto edge = std::ranges::min_element(first) - first.begin();
    return first[edge] <= kNear && edgeDistances(x2, y2)[edge] - first[edge] >= kFurther;
}

ZoneRaster CRectShape::Rasterise() const {
    const ZoneBox& box = GetBox();
    ZoneRaster raster;
    // The bottom row is left out, so a box of height 0 yields no rows and thus no centroid.
    for (int row = box.Top; row < box.Bottom(); ++row)
        raster[row] = {row, {{box.Left, box.Right()}}};
    return raster;
}

int CRectShape::CountInside(int y, int begin, int end) const {
    const ZoneBox& box = GetBox();
    return box.Top <= y && y <= box.Bottom() ? Overlap(box.Left, box.Right(), begin, end) : 0;
}

void CRectShape::DrawOutline(QPainter& painter, const QRect& box) const {
    painter.drawRect(box);
}
