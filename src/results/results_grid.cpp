#include "results/results_grid.h"

#include <algorithm>

#include <QScrollBar>
#include <QStyledItemDelegate>

#include "controls/look/look.h"

namespace {

constexpr int kGroupRow = 0;
constexpr int kTitleRow = 1;
constexpr int kGroupRowHeight = 23;
constexpr int kRowHeight = 15;
/// Less room than this at the right is left blank.
constexpr int kLeastFillerWidth = 65;

/// Centres a group's title in the part of the group that is in view: a zone's columns can be wider than the window.
class GroupTitleDelegate : public QStyledItemDelegate {
public:
    explicit GroupTitleDelegate(CGridCtrl& grid) : QStyledItemDelegate(&grid), Grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int textWidth = Grid.WidthForText(index.data().toString());
        const QRect cell = option.rect;
        QStyleOptionViewItem inView = option;
        inView.rect.setLeft(std::max(cell.left(), std::min(0, cell.right() - textWidth)));
        inView.rect.setRight(std::min(cell.right(), std::max(Grid.viewport()->width(), cell.left() + textWidth)));
        QStyledItemDelegate::paint(painter, inView, index);
    }

private:
    const CGridCtrl& Grid;
};

}  // namespace

ResultsGrid::ResultsGrid() {
    setObjectName("resultsGrid");
    SetDefaultRowHeight(kRowHeight);
    setItemDelegateForRow(kGroupRow, new GroupTitleDelegate(*this));
    // Scrolling only shifts the pixels, but the titles do not move with their cells.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void ResultsGrid::BuildGrid(const ResultTable& table) {
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    Clear();
    UsedColumnCount = static_cast<int>(table.GetRows().front().size());
    SetColumnCount(UsedColumnCount);
    ReplaceRows(0, table.GetRows());
    SetUsedRowCount(static_cast<int>(table.GetRows().size()));
    setRowHeight(kGroupRow, kGroupRowHeight);

    int column = 0;
    for (const ColumnGroup& group : table.GetGroups()) {
        LayOutGroup(group, column);
        column += static_cast<int>(group.Columns.size());
    }
    FillSpareRoom();

    updateGeometries();
    horizontalScrollBar()->setValue(scrolled.x());
    verticalScrollBar()->setValue(scrolled.y());
}

void ResultsGrid::LayOutGroup(const ColumnGroup& group, int firstColumn) {
    const int lastColumn = firstColumn + static_cast<int>(group.Columns.size()) - 1;
    int missingWidth = WidthForText(group.Title);
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const int width = WidthForColumn(group.Columns[column - firstColumn], column);
        setColumnWidth(column, column == lastColumn ? std::max(width, missingWidth) : width);
        missingWidth -= width;
    }
    SetCellBackground(kGroupRow, firstColumn, kGridHeaderColor);
    const bool hasTitles = group.Columns.size() > 1 || !group.Columns.front().Title.isEmpty();
    MergeCells(kGroupRow, firstColumn, hasTitles ? kGroupRow : kTitleRow, lastColumn);
}

int ResultsGrid::WidthForColumn(const ResultColumn& description, int column) const {
    int width = std::max(description.Width, WidthForText(description.Title));
    QString measured;
    for (int row = ResultTable::kHeaderRows; row < GetUsedRowCount(); ++row) {
        // Measuring is slow. All digits are equally wide, so only a longer number can be wider.
        const QString text = GetCellText(row, column);
        if (description.IsNumber ? text.size() > measured.size() : text != measured) {
            measured = text;
            width = std::max(width, WidthForText(text));
        }
    }
    return width;
}

void ResultsGrid::FillSpareRoom() {
    int spareWidth = viewport()->width();
    for (int column = 0; column < UsedColumnCount; ++column)
        spareWidth -= columnWidth(column);
    const bool hasFiller = spareWidth > kLeastFillerWidth;
    SetColumnCount(UsedColumnCount + (hasFiller ? 1 : 0));
    if (hasFiller)
        setColumnWidth(UsedColumnCount, spareWidth);

    const int fittingRows = 1 + (viewport()->height() - kGroupRowHeight) / kRowHeight;
    SetRowCount(std::max(GetUsedRowCount(), fittingRows));
}

void ResultsGrid::resizeEvent(QResizeEvent* event) {
    CGridCtrl::resizeEvent(event);
    // Not at once: a scroll bar that comes or goes resizes the view in the middle of a change to the cells.
    QMetaObject::invokeMethod(this, &ResultsGrid::FillSpareRoom, Qt::QueuedConnection);
}

std::vector<QStringList> ResultsGrid::GetUsedCells() const {
    std::vector<QStringList> rows(GetUsedRowCount());
    for (int row = 0; row < GetUsedRowCount(); ++row)
        for (int column = 0; column < UsedColumnCount; ++column)
            rows[row] << GetCellText(row, column);
    return rows;
}
