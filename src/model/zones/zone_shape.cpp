/*
 * Does the work common to all shapes, on top of the Contains, CountInside and Rasterise that a
 * shape supplies. Coverage asks the first two directly, while the centroid and RangesOfRow read
 * the raster, which is made on first use and kept until DropRaster. The rest scales points, and
 * finds and draws the handles by which a zone is edited.
 */
#include "model/zones/zone_shape.h"

#include <algorithm>
#include <cstdint>

#include <QPainter>

namespace {

constexpr int kPenWidth = 2;
/// Half the side of a handle's square.
constexpr int kHandleReach = 3;

QRect HandleSquare(QPoint handle) {
    return {handle.x() - kHandleReach, handle.y() - kHandleReach, 2 * kHandleReach, 2 * kHandleReach};
}

}  // namespace

bool CZoneShape::SetGrid(int rows, int cols, const QStringList& names) {
    // A refused grid leaves the old one and its names as they were.
    if (rows < 1 || cols < 1 || rows > kMaxGridSide || cols > kMaxGridSide)
        return false;
    GridRows = rows;
    GridCols = cols;
    // Surplus names are cut off; a missing one later reads as an empty string through GetCellName.
    CellNames = names.mid(0, qsizetype{rows} * cols);
    return true;
}

const ZoneRaster& CZoneShape::GetScanLines() const {
    if (!RasterCache)
        RasterCache = Rasterise();
    return *RasterCache;
}

float CZoneShape::GetCoverage(int x0, int y0, int x1, int y1, int area) const {
    if (area <= 0)
        return 0;

    const int corners = Contains(x0, y0) + Contains(x1, y0) + Contains(x0, y1) + Contains(x1, y1);
    if (corners == 4)
        return 1;
    const auto middle = [](int from, int to) { return static_cast<int>((to - from) * 0.5 + from); };
    // No rows are counted when the corners and the middle all lie outside, so a zone that merely
    // cuts into a side of the box gives 0.
    if (corners == 0 && !Contains(middle(x0, x1), middle(y0, y1)))
        return 0;

    std::int64_t inside = 0;
    for (int y = y0; y < y1; ++y)
        inside += CountInside(y, x0, x1);
    // With 30 pixels inside and an area of 50 this is 0.6; with 60 inside it is 1.2.
    return static_cast<float>(inside) / static_cast<float>(area);
}

std::optional<QPoint> CZoneShape::GetCentroid() const {
    std::int64_t count = 0, sumX = 0, sumY = 0;
    for (const auto& [row, line] : GetScanLines()) {
        for (const auto [x0, x1] : line.ranges) {
            const std::int64_t pixels = std::max(x1 - x0, 0);  // x0 … x1 − 1
            count += pixels;
            // The sum of the columns in the run. One of the two factors is even, so halving is
            // exact: x0 = 2 and x1 = 5 give 3 * 6 / 2 = 9 = 2 + 3 + 4.
            sumX += pixels * (x0 + x1 - 1) / 2;
            sumY += pixels * row;
        }
    }
    if (count == 0)
        return std::nullopt;
    return QPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
}

std::span<const ScanRange> CZoneShape::RangesOfRow(int y) const {
    const ZoneRaster& raster = GetScanLines();
    const auto line = raster.find(y);
    // The span points into the cache and must not be used after the next DropRaster.
    return line == raster.end() ? std::span<const ScanRange>() : line->second.ranges;
}

int CZoneShape::Overlap(int first, int last, int begin, int end) {
    // Pixels 10 … 20 against [15, 30) give min(21, 30) - max(10, 15) = 6; a gap between the two
    // would be negative and becomes 0.
    return std::max(std::min(last + 1, end) - std::max(first, begin), 0);
}

QPoint CZoneShape::Scaled(QPoint point, float sx, float sy) {
    return {static_cast<int>(static_cast<float>(point.x()) * sx), static_cast<int>(static_cast<float>(point.y()) * sy)};
}

std::optional<int> CZoneShape::HandleAt(std::span<const QPoint> handles, int x, int y) {
    const auto hit = std::ranges::find_if(handles, [&](QPoint handle) { return HandleSquare(handle).contains(x, y); });
    if (hit == handles.end())
        return std::nullopt;
    return static_cast<int>(hit - handles.begin());
}

void CZoneShape::DrawHandles(QPainter& painter, std::span<const QPoint> handles) {
    painter.save();
    painter.setPen(QPen(Qt::green, kPenWidth, Qt::SolidLine, Qt::FlatCap));
    for (const QPoint handle : handles) {
        // Needed at each pass, because the previous handle left the Difference mode on.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawLine(handle - QPoint(0, kHandleReach), handle + QPoint(0, kHandleReach));
        painter.drawLine(handle - QPoint(kHandleReach, 0), handle + QPoint(kHandleReach, 0));
        // Inverted, so that the handle shows on any floor.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(HandleSquare(handle), Qt::white);
    }
    painter.restore();
}

void CZoneShape::UseOutlinePen(QPainter& painter) const {
    painter.setPen(QPen(Color, kPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
}

ZoneHandle FindZoneNamed(const ZoneList& zones, const QString& name) {
    const auto zone = std::ranges::find(zones, name, &CZoneShape::GetName);
    return zone == zones.end() ? nullptr : *zone;
}
