#pragma once

#include "model/zones/box_shape.h"

/// The ellipse inscribed in a box. It contains both ends of its raster's rows.
class CEllipseShape : public CBoxShape {
public:
    /// Whole pixels; the semi-axes of an odd side are rounded up.
    struct Axes {
        int SemiAxisX;
        int SemiAxisY;
        int CenterX;
        int CenterY;
    };

    explicit CEllipseShape(const QColor& color = Qt::yellow, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0)
        : CBoxShape(ZoneKind::Ellipse, color, {x0, y0}, {x1, y1}) {}

    Axes GetAxes() const;
    /// The point of the outline at the angle, in radians anticlockwise from the right.
    QPoint PointAtAngle(double angle) const;

    bool Contains(int x, int y) const override;
    bool IsNearEdgePair(int x1, int y1, int x2, int y2) const final;

protected:
    using CBoxShape::CBoxShape;

private:
    ZoneRaster Rasterise() const final;
    int CountInside(int y, int begin, int end) const override;
    void DrawOutline(QPainter& painter, const QRect& box) const final;
};

/// A quarter of a split elliptic outline: everything on its side of both axes, the axes excluded. It does not
/// test the ellipse, since only points inside the outline are ever asked about.
class CQuadrantShape final : public CEllipseShape {
public:
    /// The box is the whole ellipse's. Quadrant 0 is top left, 1 top right, 2 bottom left, 3 bottom right.
    CQuadrantShape(int x0, int y0, int x1, int y1, int quadrant)
        : CEllipseShape(ZoneKind::Quadrant, Qt::yellow, QPoint(x0, y0), QPoint(x1, y1)), Quadrant(quadrant) {}

    bool Contains(int x, int y) const override;

private:
    int CountInside(int y, int begin, int end) const override;

    int Quadrant;
};
