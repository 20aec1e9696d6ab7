#pragma once

#include <array>

#include "model/zones/zone_shape.h"

/// The ordered box of a zone. Its right and bottom edges lie at Left + Width and Top + Height.
struct ZoneBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const ZoneBox&) const = default;
};

/// A zone given by two opposite corners: what rectangles and ellipses have in common.
/// Its eight handles are numbered clockwise from the top-left corner.
class CBoxShape : public CZoneShape {
public:
    const ZoneBox& GetBox() const { return Box; }

    int GetPointCount() const final { return 2; }
    QPoint GetPoint(int index) const final { return Corners.at(index); }
    void SetFirstPoint(int x, int y) final;
    void SetLastPoint(int x, int y) final;
    /// Throws: a box has no further points.
    void AddPoint(int x, int y) final;

    /// Selecting also puts the corners in order.
    void SetSelected(bool selected) final;
    std::optional<Grip> HitTest(int x, int y) const final;
    void Move(int dx, int dy) final;
    int MoveHandle(int x, int y, int handle) final;
    void ScaleFrom(const CZoneShape& other, float sx, float sy) final;
    void Draw(QPainter& painter) const final;

protected:
    CBoxShape(ZoneKind kind, const QColor& color, QPoint first, QPoint last);

    virtual void DrawOutline(QPainter& painter, const QRect& box) const = 0;

private:
    void SetCorners(QPoint first, QPoint last);
    void UpdateBox();
    void UpdateHandles();

    std::array<QPoint, 2> Corners;  ///< As drawn.
    ZoneBox Box;
    std::array<QPoint, 8> Handles;  ///< Current only while the zone is selected.
};
