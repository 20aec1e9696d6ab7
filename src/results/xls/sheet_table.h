#pragma once

#include <span>
#include <vector>

#include "results/xls/biff_text.h"

/// A cell of a sheet: empty, or a text. A text is cut to the 32767 characters that a cell can hold.
class XlsCell {
public:
    /// For Latin-1 text only; it takes half the room. An empty text empties the cell.
    void SetText(const QByteArray& text);
    void SetWideText(const QString& text);

    bool IsEmpty() const { return Text.IsEmpty(); }
    const BiffLongString& GetText() const { return Text; }

private:
    BiffLongString Text;
};

/// The cells of one sheet. It grows to hold every cell that is asked for.
class XlsSheetTable {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;

    /// Null outside the limits of a sheet. The pointer is valid until the next call.
    XlsCell* CellAt(int row, int column);

    int RowCount() const { return Rows.size(); }
    int ColumnCount() const { return Columns; }

    /// The cells of a row from column 0 on; those beyond the returned ones are empty.
    std::span<const XlsCell> CellsOfRow(int row) const { return Rows[row]; }

private:
    std::vector<std::vector<XlsCell>> Rows;
    int Columns = 0;
};
