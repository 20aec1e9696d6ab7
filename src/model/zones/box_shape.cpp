/*
 * Keeps two corners as they were drawn and derives an ordered box from them. Every change of the
 * geometry goes through SetCorners, which rebuilds the box, drops the raster made from the old one
 * and, on a selected shape, refreshes the handles. Refreshing the handles also rewrites the
 * corners in order. One table of roles links a handle's number to its place, its cursor and the
 * sides that it drags.
 */
#include "model/zones/box_shape.h"

#include <algorithm>
#include <stdexcept>

#include <QPainter>

namespace {

/// The sides that a handle drags: −1 the left or top one, +1 the right or bottom one, 0 neither.
struct HandleRole {
    int SideX;
    int SideY;
    Qt::CursorShape Cursor;
};

// The index is the handle's number, since Handles is filled from this table in order. Each pair of
// sides except (0, 0) occurs once, so MoveHandle always finds its match.
constexpr std::array<HandleRole, 8> kHandleRoles = {{{-1, -1, Qt::SizeFDiagCursor},
                                                     {0, -1, Qt::SizeVerCursor},
                                                     {1, -1, Qt::SizeBDiagCursor},
                                                     {1, 0, Qt::SizeHorCursor},
                                                     {1, 1, Qt::SizeFDiagCursor},
                                                     {0, 1, Qt::SizeVerCursor},
                                                     {-1, 1, Qt::SizeBDiagCursor},
                                                     {-1, 0, Qt::SizeHorCursor}}};

// Maps side −1, 0, +1 to 0, a half and the whole of the length. Start 10, length 5 and side 0 give
// 12.5, cut to 12.
int PlaceOnSide(int start, int length, int side) {
    return static_cast<int>(start + length * ((side + 1) * 0.5));
}

/// Moves one end of low … high to the position, and returns the side on which that end then lies.
int DragSide(int& low, int& high, int side, int position) {
    if (side != 0)
        (side < 0 ? low : high) = position;
    // With low 10, high 20 and side −1, a drag to 25 leaves low above high, so the dragged end is
    // now the right one and +1 is returned. The two values stay swapped; UpdateBox orders them.
    return low > high ? -side : side;
}

int GridLine(int start, int length, int index, int count) {
    return static_cast<int>(static_cast<float>(start) +
                            static_cast<float>(length * index) * (1.0f / static_cast<float>(count)));
}

}  // namespace

CBoxShape::CBoxShape(ZoneKind kind, const QColor& color, QPoint first, QPoint last) : CZoneShape(kind, color) {
    SetCorners(first, last);
}

void CBoxShape::SetFirstPoint(int x, int y) {
    SetCorners({x, y}, Corners[1]);
}

void CBoxShape::SetLastPoint(int x, int y) {
    SetCorners(Corners[0], {x, y});
}

void CBoxShape::AddPoint(int, int) {
    throw std::logic_error("a rectangle or ellipse has only two points");
}

void CBoxShape::SetSelected(bool selected) {
    CZoneShape::SetSelected(selected);
    // Handles are not kept up to date while the shape is unselected, so they must be computed
    // here.
    if (selected)
        UpdateHandles();
}

std::optional<Grip> CBoxShape::HitTest(int x, int y) const {
    // Handles come before the interior, so a corner can be gripped from inside the box. Those of
    // an unselected shape may be stale and are ignored.
    if (const auto handle = HandleAt(Handles, x, y); handle && IsSelected())
        return Grip{*handle, kHandleRoles[*handle].Cursor};
    if (Box.Left < x && x < Box.Right() && Box.Top < y && y < Box.Bottom())
        return Grip{};
    return std::nullopt;
}

void CBoxShape::Move(int dx, int dy) {
    // A move that would cross a bound is refused as a whole, not shortened: with Left 5 and dx −6
    // nothing moves, not even vertically.
    if (Box.Left + dx >= 0 && Box.Top + dy >= 0 && Box.Right() + dx <= BoundsWidth && Box.Bottom() + dy <= BoundsHeight)
        SetCorners(Corners[0] + QPoint(dx, dy), Corners[1] + QPoint(dx, dy));
}

int CBoxShape::MoveHandle(int x, int y, int handle) {
    // A handle outside 0 to 7 throws std::out_of_range.
    const HandleRole& role = kHandleRoles.at(handle);
    int left = Box.Left, top = Box.Top, right = Box.Right(), bottom = Box.Bottom();
    const int sideX = DragSide(left, right, role.SideX, x);
    const int sideY = DragSide(top, bottom, role.SideY, y);
    SetCorners({left, top}, {right, bottom});
    UpdateHandles();

    // Finds the handle that the mouse holds after the drag. Handle 0 pulled past the right edge
    // becomes handle 2, and the caller needs that number to continue the drag.
    const auto held = std::ranges::find_if(
        kHandleRoles, [&](const HandleRole& other) { return other.SideX == sideX && other.SideY == sideY; });
    return static_cast<int>(held - kHandleRoles.begin());
}

void CBoxShape::ScaleFrom(const CZoneShape& other, float sx, float sy) {
    if (!IsCell())
        SetCorners(Scaled(other.GetPoint(0), sx, sy), Scaled(other.GetPoint(1), sx, sy));
}

void CBoxShape::Draw(QPainter& painter) const {
    painter.save();
    UseOutlinePen(painter);
    DrawOutline(painter, QRect(Box.Left, Box.Top, Box.Width, Box.Height));
    // Starts at 1, as the outline already forms the outer lines; a single row draws none.
    for (int row = 1; row < GetGridRows(); ++row) {
        const int y = GridLine(Box.Top, Box.Height, row, GetGridRows());
        painter.drawLine(Box.Left, y, Box.Right(), y);
    }
    for (int col = 1; col < GetGridCols(); ++col) {
        const int x = GridLine(Box.Left, Box.Width, col, GetGridCols());
        painter.drawLine(x, Box.Top, x, Box.Bottom());
    }
    painter.restore();
    if (IsSelected())
        DrawHandles(painter, Handles);
}

void CBoxShape::SetCorners(QPoint first, QPoint last) {
    Corners = {first, last};
    UpdateBox();
    if (IsSelected())
        UpdateHandles();
}

void CBoxShape::UpdateBox() {
    // Corners (30,5) and (10,25) give Left 10, Top 5, Width 20 and Height 20.
    const auto [first, last] = Corners;
    Box = {std::min(first.x(), last.x()), std::min(first.y(), last.y()), std::abs(last.x() - first.x()),
           std::abs(last.y() - first.y())};
    DropRaster();
}

void CBoxShape::UpdateHandles() {
    std::ranges::transform(kHandleRoles, Handles.begin(), [this](const HandleRole& role) {
        return QPoint(PlaceOnSide(Box.Left, Box.Width, role.SideX), PlaceOnSide(Box.Top, Box.Height, role.SideY));
    });
    // Changes only which corner comes first, not the box, so the raster stays valid.
    Corners = {QPoint(Box.Left, Box.Top), QPoint(Box.Right(), Box.Bottom())};
}
