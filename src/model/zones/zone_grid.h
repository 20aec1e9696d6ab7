#pragma once

#include "model/zones/zone_shape.h"

/// The named cells into which an outline is split: rows × cols of a rectangle, always the four quarters of an
/// ellipse, none of a polygon. The cells bear the parent's cell names and are general zones.
class CZoneGrid {
public:
    CZoneGrid(int rows, int cols, const CZoneShape& parent);

    const ZoneHandle& GetCell(int row, int col) const { return GridCells.at(row * GridCols + col); }
    /// Row by row.
    const ZoneList& GetCells() const { return GridCells; }

private:
    void Build(const CZoneShape& parent);

    int GridRows;
    int GridCols;
    ZoneList GridCells;
};
