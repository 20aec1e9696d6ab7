#pragma once

#include "model/zones/zone_shape.h"

/// A polygonal zone, filled by the even-odd rule. It contains neither end of its raster's ranges.
/// Its handles are its vertices.
class CPolygonShape final : public CZoneShape {
public:
    /// Further vertices are ignored.
    static constexpr std::size_t kMaxVertices = 100;

    /// An open polygon, to be drawn with the mouse.
    explicit CPolygonShape(const QColor& color) : CZoneShape(ZoneKind::Polygon, color) {}
    /// A closed polygon.
    CPolygonShape(const QColor& color, std::vector<QPoint> vertices);

    bool Contains(int x, int y) const override;

    int GetPointCount() const override { return static_cast<int>(Vertices.size()); }
    QPoint GetPoint(int index) const override { return Vertices.at(index); }
    /// Appends a vertex and starts the rubber band there.
    void SetFirstPoint(int x, int y) override;
    /// Moves the loose end of the rubber band.
    void SetLastPoint(int x, int y) override { RubberBand = {x, y}; }
    void AddPoint(int x, int y) override;

    std::optional<Grip> HitTest(int x, int y) const override;
    void Move(int dx, int dy) override;
    int MoveHandle(int x, int y, int handle) override;
    void ScaleFrom(const CZoneShape& other, float sx, float sy) override;
    bool IsNearEdgePair(int x1, int y1, int x2, int y2) const override;
    void Draw(QPainter& painter) const override;

private:
    ZoneRaster Rasterise() const override;
    int CountInside(int y, int begin, int end) const override;

    std::vector<QPoint> Vertices;
    QPoint RubberBand;
};
