/*
 * Splits a rectangle or ellipse into cell zones, placed and named from the parent once, at
 * construction, so a later change to the parent does not reach the cells held here.
 */
#include "model/zones/zone_grid.h"

#include "model/zones/ellipse_shape.h"
#include "model/zones/rect_shape.h"

namespace {

/// Rounded, so the last row and column can end a few pixels off the outline's edge.
int CellSide(int length, int count) {
    // A length of 100 in 3 parts gives 33, ending at 99; 200 gives 67, ending at 201.
    return static_cast<int>(static_cast<float>(length) / static_cast<float>(count) + 0.5f);
}

}  // namespace

CZoneGrid::CZoneGrid(int rows, int cols, const CZoneShape& parent) : GridRows(rows), GridCols(cols) {
    Build(parent);
}

void CZoneGrid::Build(const CZoneShape& parent) {
    // The cast below needs a CBoxShape, so a polygon must leave here, with no cells.
    if (parent.Kind != ZoneKind::Rectangle && parent.Kind != ZoneKind::Ellipse)
        return;
    const ZoneBox& box = static_cast<const CBoxShape&>(parent).GetBox();
    const auto add = [&](ZoneHandle cell, int row, int col) {
        cell->SetName(parent.GetCellName(row, col));
        GridCells.push_back(std::move(cell));
    };

    if (parent.Kind == ZoneKind::Ellipse) {
        // Quadrants 0 to 3 take the parent's names for (0, 0), (0, 1), (1, 0) and (1, 1).
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            add(MakeZoneHandle<CQuadrantShape>(box.Left, box.Top, box.Right(), box.Bottom(), quadrant), quadrant / 2,
                quadrant % 2);
        return;
    }
    for (int row = 0; row < GridRows; ++row) {
        for (int col = 0; col < GridCols; ++col) {
            const int width = CellSide(box.Width, GridCols), height = CellSide(box.Height, GridRows);
            add(MakeZoneHandle<CGridCellShape>(box.Left + col * width, box.Top + row * height, width, height), row,
                col);
        }
    }
}
