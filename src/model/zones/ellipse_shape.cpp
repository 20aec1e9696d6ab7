/*
 * Derives an ellipse from its box whenever it is asked, without storing the axes. Rasterise yields
 * at most one range per row, and both Contains and CountInside read a row's range through
 * RangesOfRow, so they agree on the edge pixels. A quadrant replaces these two with plain
 * comparisons against the axes.
 */
#include "model/zones/ellipse_shape.h"

#include <cmath>

#include <QPainter>

namespace {

// Takes 64-bit values so that the squares do not overflow an int. The loops of Rasterise run only
// for semi-axes above 0, so it never divides by zero there.
float SquaredRatio(qint64 offset, qint64 semiAxis) {
    return static_cast<float>(offset * offset) / static_cast<float>(semiAxis * semiAxis);
}

}  // namespace

CEllipseShape::Axes CEllipseShape::GetAxes() const {
    const ZoneBox& box = GetBox();
    const int a = (box.Width + 1) / 2;
    const int b = (box.Height + 1) / 2;
    return {a, b, box.Left + a, box.Top + b};
}

QPoint CEllipseShape::PointAtAngle(double angle) const {
    const auto [a, b, cx, cy] = GetAxes();
    // The sine is subtracted because y grows downwards.
    return {static_cast<int>(a * std::cos(angle) + cx), static_cast<int>(cy - b * std::sin(angle))};
}

bool CEllipseShape::Contains(int x, int y) const {
    const auto ranges = RangesOfRow(y);
    return !ranges.empty() && ranges[0].x0 <= x && x <= ranges[0].x1;
}

bool CEllipseShape::IsNearEdgePair(int x1, int y1, int x2, int y2) const {
    constexpr int kNear = 2, kFurther = 6;
    const Axes axes = GetAxes();
    const QPoint edge = PointAtAngle(std::atan2(axes.CenterY - y1, x1 - axes.CenterX));
    const auto distance = [edge](int x, int y) { return static_cast<int>(std::hypot(x - edge.x(), y - edge.y())); };
    // Both distances are cut to whole pixels and taken to the same outline point: 1 and 7 pass, 1
    // and 6 do not.
    return distance(x1, y1) <= kNear && distance(x2, y2) - distance(x1, y1) >= kFurther;
}

ZoneRaster CEllipseShape::Rasterise() const {
    const ZoneBox& box = GetBox();
    const auto [a, b, cx, cy] = GetAxes();
    ZoneRaster raster;
    for (int row = box.Top; row < cy; ++row) {
        const float vertical = SquaredRatio(cy - row, b);
        for (int x = box.Left; x < cx; ++x) {
            // The first x that fits is the left end; the right end and the lower row are its
            // mirror images. In a box of 12 by 12 at the origin, row 2 fits first at x = 2, giving
            // 2 to 10 in rows 2 and 10.
            if (SquaredRatio(cx - x, a) + vertical <= 1.0f) {
                for (const int y : {row, 2 * cy - row})
                    raster[y] = {y, {{x, 2 * cx - x}}};
                break;
            }
        }
    }
    // The loop stops above the centre row, which spans the full box. A box of height 0 has this
    // row only.
    raster[cy] = {cy, {{box.Left, box.Right()}}};
    return raster;
}

int CEllipseShape::CountInside(int y, int begin, int end) const {
    const auto ranges = RangesOfRow(y);
    return ranges.empty() ? 0 : Overlap(ranges[0].x0, ranges[0].x1, begin, end);
}

void CEllipseShape::DrawOutline(QPainter& painter, const QRect& box) const {
    painter.drawEllipse(box);
}

bool CQuadrantShape::Contains(int x, int y) const {
    // Asks for a run of one pixel, so the test and the count cannot differ.
    return CountInside(y, x, x + 1) > 0;
}

int CQuadrantShape::CountInside(int y, int begin, int end) const {
    const Axes axes = GetAxes();
    const bool right = Quadrant % 2 == 1;
    const bool bottom = Quadrant >= 2;
    // The centre row fails both comparisons and so belongs to no quadrant.
    if (bottom ? y <= axes.CenterY : y >= axes.CenterY)
        return 0;
    return right ? Overlap(axes.CenterX + 1, end, begin, end) : Overlap(begin, axes.CenterX - 1, begin, end);
}
