#include "results/xls/sheet_table.h"

#include <algorithm>

namespace {

constexpr qsizetype kLongestText = 32767;

template <class String>
BiffLongString CellText(const String& text) {
    return BiffLongString(text.left(BiffText(text).CutBefore(kLongestText)));
}

}  // namespace

void XlsCell::SetText(const QByteArray& text) {
    Text = CellText(text);
}

void XlsCell::SetWideText(const QString& text) {
    Text = CellText(text);
}

XlsCell* XlsSheetTable::CellAt(int row, int column) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return nullptr;
    Columns = std::max(Columns, column + 1);
    if (row >= RowCount())
        Rows.resize(row + 1);
    std::vector<XlsCell>& cells = Rows[row];
    if (column >= std::ssize(cells))
        cells.resize(Columns);
    return &cells[column];
}
