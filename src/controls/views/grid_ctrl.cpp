#include "controls/views/grid_ctrl.h"

#include <QHeaderView>

#include "controls/views/cell_delegate.h"
#include "controls/views/grid_model.h"

namespace {

/// Small enough for the 15-pixel rows of the results.
constexpr int kTextPixels = 12;
/// The style's margins on both sides of a text, and the grid line.
constexpr int kCellPadding = 8;

}  // namespace

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), Cells(new GridModel(this)) {
    setModel(Cells);
    QFont cellFont = font();
    cellFont.setPixelSize(kTextPixels);
    setFont(cellFont);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(1);
    }
    setHorizontalScrollMode(ScrollPerPixel);
    setSelectionMode(ContiguousSelection);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    // Nothing is dropped in: a drop would change cells past their owner's checks.
    setDragDropMode(DragOnly);
    setWordWrap(false);

    auto* delegate = new CellDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &CellDelegate::Edited, this,
            [this](int row, int column) { emit WM_CELL_EDITED(column, row, GetCellText(row, column)); });
}

void CGridCtrl::Clear() {
    clearSpans();
    Cells->Clear();
    UsedRowCount = 0;
}

void CGridCtrl::SetRowCount(int count) {
    Cells->SetRowCount(count);
}

void CGridCtrl::SetColumnCount(int count) {
    Cells->SetColumnCount(count);
}

void CGridCtrl::SetDefaultRowHeight(int pixels) {
    verticalHeader()->setDefaultSectionSize(pixels);
}

int CGridCtrl::WidthForText(const QString& text) const {
    return fontMetrics().horizontalAdvance(text) + kCellPadding;
}

QString CGridCtrl::GetCellText(int row, int column) const {
    return Cells->Text(row, column);
}

void CGridCtrl::SetCellText(int row, int column, const QString& text) {
    Cells->setData(Cells->index(row, column), text);
}

void CGridCtrl::ReplaceRows(int firstRow, std::vector<QStringList> rows) {
    Cells->ReplaceRows(firstRow, std::move(rows));
}

void CGridCtrl::SetCellBackground(int row, int column, const QColor& color) {
    GridModel::CellFormat format = Cells->Format(row, column);
    format.Background = color;
    Cells->SetFormat(row, column, format);
}

void CGridCtrl::MergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    if (lastRow > firstRow || lastColumn > firstColumn)
        setSpan(firstRow, firstColumn, lastRow - firstRow + 1, lastColumn - firstColumn + 1);
}

void CGridCtrl::SetEditable(bool editable) {
    Cells->SetEditable(editable);
}

void CGridCtrl::SetCellReadOnly(int row, int column, bool readOnly) {
    GridModel::CellFormat format = Cells->Format(row, column);
    format.ReadOnly = readOnly;
    Cells->SetFormat(row, column, format);
}

void CGridCtrl::SetCellDigitsOnly(int row, int column, bool digitsOnly) {
    GridModel::CellFormat format = Cells->Format(row, column);
    format.DigitsOnly = digitsOnly;
    Cells->SetFormat(row, column, format);
}
