#pragma once

#include "model/zones/box_shape.h"

/// A rectangular zone. It contains all four of its edges.
class CRectShape : public CBoxShape {
public:
    explicit CRectShape(const QColor& color = Qt::yellow, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0)
        : CBoxShape(ZoneKind::Rectangle, color, {x0, y0}, {x1, y1}) {}

    bool Contains(int x, int y) const final;
    bool IsNearEdgePair(int x1, int y1, int x2, int y2) const final;

protected:
    using CBoxShape::CBoxShape;

private:
    ZoneRaster Rasterise() const final;
    int CountInside(int y, int begin, int end) const final;
    void DrawOutline(QPainter& painter, const QRect& box) const final;
};

/// One cell of a split rectangular outline.
class CGridCellShape final : public CRectShape {
public:
    CGridCellShape(int left, int top, int width, int height)
        : CRectShape(ZoneKind::GridCell, Qt::yellow, QPoint(left, top), QPoint(left + width, top + height)) {}
};
