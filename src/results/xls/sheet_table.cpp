/*
 * Cuts texts to the length a cell can hold and grows the table's rows on demand.
 */
#include "results/xls/sheet_table.h"

#include <algorithm>

namespace {

constexpr qsizetype kLongestText = 32767;

}  // namespace

void XlsCell::SetText(const QByteArray& text) {
    Text = BiffLongString(text.left(kLongestText));
}

void XlsCell::SetWideText(const QString& text) {
    // A cut between the halves of a surrogate pair would leave a broken character, so the text
    // then ends one unit earlier, at 32766.
    const bool cutsPair = text.size() > kLongestText && text[kLongestText - 1].isHighSurrogate();
    Text = BiffLongString(text.left(cutsPair ? kLongestText - 1 : kLongestText));
}

XlsCell* XlsSheetTable::CellAt(int row, int column) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        return nullptr;
    Columns = std::max(Columns, column + 1);
    if (row >= RowCount())
        Rows.resize(row + 1);
    std::vector<XlsCell>& cells = Rows[row];
    // Columns already exceeds `column` here, so the new width always covers it.
    if (column >= std::ssize(cells))
        cells.resize(Columns);
    return &cells[column];
}
