/*
 * Holds a polygon as a list of vertices and fills it row by row. Rasterise collects the boundary
 * pixels of each row, and RangesBetween turns the gaps between them into ranges, using the
 * even-odd test to tell inside from outside. Contains and CountInside then work on those ranges
 * alone. Each method that changes a vertex must therefore drop the raster, whereas the rubber band
 * does not affect it.
 */
#include "model/zones/polygon_shape.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPolygon>

namespace {

/// Boundary points closer together than this belong to one edge, with no inside between them.
constexpr int kNarrowestRange = 3;

// Includes the edge from the last vertex back to the first, even while the polygon is open.
std::vector<QLine> EdgesOf(const std::vector<QPoint>& vertices) {
    std::vector<QLine> edges;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        edges.emplace_back(vertices[i], vertices[(i + 1) % vertices.size()]);
    return edges;
}

/// The x of the boundary's pixels, by row: each vertex, and the pixels between the ends of each edge.
std::map<int, std::vector<int>> BoundaryPoints(const std::vector<QLine>& edges) {
    std::map<int, std::vector<int>> rows;
    for (const QLine& edge : edges) {
        // Adds the first end only; the other end is the first of the next edge, so no vertex is
        // entered twice.
        rows[edge.y1()].push_back(edge.x1());
        if (edge.dy() == 0) {
            for (int k = 1; k < std::abs(edge.dx()); ++k)
                rows[edge.y1()].push_back(std::min(edge.x1(), edge.x2()) + k);
            // A horizontal edge must stop here, as the slope below divides by dy.
            continue;
        }
        const float slope = static_cast<float>(edge.dx()) / static_cast<float>(edge.dy());
        // The slope is the same in both directions, so walking down from the upper end suits each
        // edge. From (0,0) to (10,4) it is 2.5, which gives x = 2, 5 and 7 in rows 1 to 3.
        const QPoint upper = edge.dy() > 0 ? edge.p1() : edge.p2();
        for (int k = 1; k < std::abs(edge.dy()); ++k)
            rows[upper.y() + k].push_back(upper.x() + static_cast<int>(static_cast<float>(k) * slope));
    }
    return rows;
}

bool IsInside(const std::vector<QLine>& edges, int x, int y) {
    const auto crossesToTheRight = [&](const QLine& edge) {
        // The lower end is left out, so a line through a vertex shared by an upper and a lower
        // edge counts it once. Horizontal edges never pass this test, which also keeps dy from
        // being 0 in the division.
        return y >= std::min(edge.y1(), edge.y2()) && y < std::max(edge.y1(), edge.y2()) &&
               static_cast<double>(edge.dx()) * (y - edge.y1()) / edge.dy() + edge.x1() > x;
    };
    return std::ranges::count_if(edges, crossesToTheRight) % 2 == 1;
}

std::vector<ScanRange> RangesBetween(std::vector<int>& boundary, int row, const std::vector<QLine>& edges) {
    std::ranges::sort(boundary);
    // One or two points, or an unbroken run such as 4, 5, 6, 7, make a single range without an
    // inside test. The list is never empty, since a row exists only once a point was added.
    if (boundary.size() <= 2 || boundary.back() - boundary.front() == std::ssize(boundary) - 1)
        return {{boundary.front(), boundary.back()}};

    std::vector<ScanRange> ranges;
    for (std::size_t i = 0; i + 1 < boundary.size() && ranges.size() < ScanLine::kMaxRanges; ++i) {
        const ScanRange range{boundary[i], boundary[i + 1]};
        // No boundary pixel lies between two neighbours of the sorted list, so testing the middle
        // decides for the whole gap. Once kMaxRanges is reached, ranges further right are left
        // out.
        if (range.x1 - range.x0 >= kNarrowestRange && IsInside(edges, (range.x0 + range.x1) / 2, row))
            ranges.push_back(range);
    }
    return ranges;
}

int DistanceToLine(const QLine& line, int x, int y) {
    // The distance is to the endless line through the edge, not to the piece between its ends. A
    // vertical line has no slope and is handled apart.
    if (line.dx() == 0)
        return std::abs(x - line.x1());
    const float slope = static_cast<float>(line.dy()) / static_cast<float>(line.dx());
    const float offset = slope * static_cast<float>(x - line.x1()) - static_cast<float>(y - line.y1());
    // Cut to whole pixels: from (0,5) to the line through (0,0) and (10,10) it is 3.5, so 3.
    return static_cast<int>(std::abs(offset) / std::sqrt(slope * slope + 1));
}

/// The smallest rectangle whose left, top, right and bottom pixels hold every vertex.
QRect BoundingBox(const std::vector<QPoint>& vertices) {
    return QPolygon(QList<QPoint>(vertices.begin(), vertices.end())).boundingRect();
}

}  // namespace

CPolygonShape::CPolygonShape(const QColor& color, std::vector<QPoint> vertices)
    : CZoneShape(ZoneKind::Polygon, color), Vertices(std::move(vertices)) {
    Vertices.resize(std::min(Vertices.size(), kMaxVertices));
    Closed = true;
}

bool CPolygonShape::Contains(int x, int y) const {
    // Both ends are excluded, in step with CountInside.
    return std::ranges::any_of(RangesOfRow(y), [x](ScanRange range) { return range.x0 < x && x < range.x1; });
}

void CPolygonShape::SetFirstPoint(int x, int y) {
    AddPoint(x, y);
    // Puts the loose end on the new vertex, so the rubber band has no length until the mouse
    // moves.
    SetLastPoint(x, y);
}

void CPolygonShape::AddPoint(int x, int y) {
    if (Vertices.size() < kMaxVertices)
        Vertices.emplace_back(x, y);
    DropRaster();
}

std::optional<Grip> CPolygonShape::HitTest(int x, int y) const {
    if (const auto vertex = HandleAt(Vertices, x, y))
        return Grip{*vertex, Qt::SizeFDiagCursor};
    // Tests the bounding box, not the outline, so a click in a notch of the polygon grips it too.
    if (BoundingBox(Vertices).contains(x, y, /*proper=*/true))
        return Grip{};
    return std::nullopt;
}

void CPolygonShape::Move(int dx, int dy) {
    // All vertices move or none does, which keeps the shape. A vertex may lie exactly at
    // BoundsWidth or BoundsHeight.
    if (!QRect(QPoint(0, 0), QPoint(BoundsWidth, BoundsHeight)).contains(BoundingBox(Vertices).translated(dx, dy)))
        return;
    for (QPoint& vertex : Vertices)
        vertex += QPoint(dx, dy);
    DropRaster();
}

int CPolygonShape::MoveHandle(int x, int y, int handle) {
    // An invalid handle changes nothing. The number is returned as it came, because vertices do
    // not swap roles as box corners do.
    if (handle >= 0 && handle < GetPointCount()) {
        Vertices[handle] = {x, y};
        DropRaster();
    }
    return handle;
}

void CPolygonShape::ScaleFrom(const CZoneShape& other, float sx, float sy) {
    // Runs over this polygon's own count, so the other shape must have at least as many points.
    for (int i = 0; i < GetPointCount(); ++i)
        Vertices[i] = Scaled(other.GetPoint(i), sx, sy);
    DropRaster();
}

bool CPolygonShape::IsNearEdgePair(int x1, int y1, int x2, int y2) const {
    constexpr int kNear = 2, kFurther = 6;
    const std::vector<QLine> edges = EdgesOf(Vertices);
    const auto edge = std::ranges::min_element(edges, {}, [&](const QLine& e) { return DistanceToLine(e, x1, y1); });
    // Without vertices there are no edges, and the iterator must not be read.
    if (edge == edges.end())
        return false;
    // Both points are measured against the edge nearest to the first one. Distances of 2 and 8
    // pass, 2 and 7 do not.
    const int distance = DistanceToLine(*edge, x1, y1);
    return distance <= kNear && DistanceToLine(*edge, x2, y2) - distance >= kFurther;
}

void CPolygonShape::Draw(QPainter& painter) const {
    // back() below needs at least one vertex.
    if (Vertices.empty())
        return;
    painter.save();
    UseOutlinePen(painter);
    painter.drawPolyline(Vertices.data(), GetPointCount());
    painter.drawLine(Vertices.back(), Closed ? Vertices.front() : RubberBand);
    painter.restore();
    if (IsSelected())
        DrawHandles(painter, Vertices);
}

ZoneRaster CPolygonShape::Rasterise() const {
    const std::vector<QLine> edges = EdgesOf(Vertices);
    ZoneRaster raster;
    for (auto& [row, boundary] : BoundaryPoints(edges))
        raster[row] = {row, RangesBetween(boundary, row, edges)};
    return raster;
}

int CPolygonShape::CountInside(int y, int begin, int end) const {
    int count = 0;
    for (const ScanRange range : RangesOfRow(y))
        count += Overlap(range.x0 + 1, range.x1 - 1, begin, end);
    return count;
}
