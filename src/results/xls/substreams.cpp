/*
 * Turns sheet tables into worksheet records and passes the records of each group on in stream
 * order. The constructor of a worksheet spreads the cells over row blocks, then fills the DBCELL
 * records and the dimensions, which are derived from the stored cells. Stream positions stay open
 * until SetCellIndexPositions is called, because they depend on the size of all that comes before
 * the sheet.
 */
#include "results/xls/substreams.h"

#include <algorithm>

void BiffRecordGroup::Write(ByteWriter& out) const {
    ForEachRecord([&](const CBiffRecord& record) { record.Write(out); });
}

qsizetype BiffRecordGroup::RecordSize() const {
    qsizetype size = 0;
    ForEachRecord([&](const CBiffRecord& record) { size += record.RecordSize(); });
    return size;
}

void CBiffWorkbookGlobals::ForEachRecord(const Visitor& visit) const {
    visit(Bof);
    visit(Window);
    std::ranges::for_each(Fonts, visit);
    std::ranges::for_each(Formats, visit);
    std::ranges::for_each(Styles, visit);
    std::ranges::for_each(BoundSheets, visit);
    visit(SharedStrings);
    visit(kBiffEndOfFile);
}

void CBiffRowBlock::ForEachRecord(const Visitor& visit) const {
    std::ranges::for_each(Rows, visit);
    std::ranges::for_each(Cells, visit);
    visit(DbCell);
}

void CBiffRowBlock::SetDbCell() {
    DbCell = {};
    if (Rows.empty())
        return;
    // StoreRow adds a row only along with a cell, so Cells is not empty here. The first record's
    // size stands for all of its kind.
    const qsizetype rowSize = Rows.front().RecordSize();
    const qsizetype cellSize = Cells.front().RecordSize();
    DbCell.FirstRowDistance = std::ssize(Rows) * rowSize + std::ssize(Cells) * cellSize;

    // The first offset runs from the second ROW record to the first cell, each later one from the
    // preceding row's first cell to this row's. With ROW records of 20 bytes, cells of 14 and
    // three rows of 2, 1 and 4 cells, the offsets are 40, 28 and 14, and FirstRowDistance is 60 +
    // 98 = 158.
    qsizetype offset = (std::ssize(Rows) - 1) * rowSize;
    for (const CBiffRow& row : Rows) {
        DbCell.CellOffsets.push_back(offset);
        // The binary search relies on the cells being sorted by row, which holds because the rows
        // are stored in ascending order.
        offset = std::ssize(std::ranges::equal_range(Cells, row.Row, {}, &CBiffLabelSst::Row)) * cellSize;
    }
}

// The number of blocks is rounded up: 33 rows need (33 + 31) / 32 = 2 blocks, and no rows need
// none.
CBiffWorksheet::CBiffWorksheet(const XlsSheetTable& table, bool selected, CBiffSharedStrings& strings)
    : Blocks((table.RowCount() + CBiffRowBlock::kRows - 1) / CBiffRowBlock::kRows) {
    for (int row = 0; row < table.RowCount(); ++row)
        StoreRow(table, row, strings);
    for (CBiffRowBlock& block : Blocks)
        block.SetDbCell();
    SetDimensions(table);

    Index.FirstRow = Dimensions.FirstRow;
    Index.RowEnd = Dimensions.RowEnd;
    // A sheet without rows still lists one position, 0.
    Index.DbCellPositions.resize(std::max<size_t>(Blocks.size(), 1));

    if (!selected)
        Window.Options &= ~CBiffWindow2::kSelected;
}

void CBiffWorksheet::ForEachRecord(const Visitor& visit) const {
    visit(Bof);
    visit(Index);
    visit(Dimensions);
    for (const CBiffRowBlock& block : Blocks)
        block.ForEachRecord(visit);
    visit(Window);
    visit(kBiffEndOfFile);
}

void CBiffWorksheet::SetCellIndexPositions(qsizetype position) {
    // These are the records that ForEachRecord visits ahead of the blocks. If they take 62 bytes
    // in a sheet at 1000 and the first DBCELL lies 158 bytes into its block, its position is 1220.
    position += Bof.RecordSize() + Index.RecordSize() + Dimensions.RecordSize();
    for (size_t i = 0; i < Blocks.size(); ++i) {
        const CBiffDbCell& dbCell = Blocks[i].DbCell;
        position += dbCell.FirstRowDistance;
        Index.DbCellPositions[i] = position;
        position += dbCell.RecordSize();
    }
}

/// Empty cells, and rows of nothing else, get no record.
void CBiffWorksheet::StoreRow(const XlsSheetTable& table, int row, CBiffSharedStrings& strings) {
    CBiffRowBlock& block = Blocks[row / CBiffRowBlock::kRows];
    const std::span<const XlsCell> cells = table.CellsOfRow(row);
    const size_t cellsBefore = block.Cells.size();
    for (size_t column = 0; column < cells.size(); ++column) {
        if (cells[column].IsEmpty())
            continue;
        CBiffLabelSst& label = block.Cells.emplace_back();
        label.Row = row;
        label.Column = column;
        label.StringIndex = strings.Add(cells[column].GetText());
    }
    // The block also holds the cells of earlier rows, so only growth shows that this row has a
    // text.
    if (block.Cells.size() > cellsBefore)
        block.Rows.emplace_back(row, table.ColumnCount());
}

/// The used part begins at the first row and column that hold a text, and ends where the table does.
void CBiffWorksheet::SetDimensions(const XlsSheetTable& table) {
    Dimensions.RowEnd = table.RowCount();
    Dimensions.ColumnEnd = table.ColumnCount();
    bool first = true;
    // Cells come in row order, so the first one gives the first row, but the lowest column can
    // turn up in any of them: texts at (2, 5) and (4, 1) give row 2 and column 1.
    for (const CBiffRowBlock& block : Blocks) {
        for (const CBiffLabelSst& cell : block.Cells) {
            if (first)
                Dimensions.FirstRow = cell.Row;
            if (first || cell.Column < Dimensions.FirstColumn)
                Dimensions.FirstColumn = cell.Column;
            first = false;
        }
    }
}
