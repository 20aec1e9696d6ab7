/*
 * Draws the rows of a picture list through an item delegate and reports which row is selected. The
 * delegate gets everything from the item: its decoration is the picture, its display text the
 * caption. Painter and GetCurSel both go by the selection, not by the current row, so the row
 * reported is one drawn in blue.
 */
#include "controls/views/list_box_ex.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kItemHeight = 25;
constexpr int kPictureAreaWidth = 30;
constexpr int kTextIndent = 2;
constexpr int kSelectedTextIndent = 10;

class EntryPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The text adds nothing to the width, so a long caption does not widen the list.
        return {kPictureAreaWidth, kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect area = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(area, selected ? Qt::blue : Qt::white);
        if (selected) {
            painter->setPen(Qt::black);
            // An outline is drawn one pixel beyond its rectangle to the right and below, hence the
            // -1.
            painter->drawRect(area.adjusted(0, 0, -1, -1));
        }
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(area.bottomLeft(), area.bottomRight());

        // 20 pixels high from 2 below the top, which keeps the picture off the separator line.
        const QRect pictureArea(area.left(), area.top() + 2, kPictureAreaWidth, kItemHeight - 5);
        index.data(Qt::DecorationRole).value<QIcon>().paint(painter, pictureArea);
        painter->setPen(selected ? Qt::white : Qt::black);
        painter->drawText(area.adjusted(kPictureAreaWidth + (selected ? kSelectedTextIndent : kTextIndent), 0, 0, 0),
                          Qt::AlignVCenter, index.data().toString());
        painter->restore();
    }
};

}  // namespace

CListBoxEx::CListBoxEx(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new EntryPainter(this));
}

void CListBoxEx::AddItem(const QString& text, Picture picture) {
    addItem(new QListWidgetItem(SharedBitmaps(picture), text));
}

int CListBoxEx::GetCurSel() const {
    const QModelIndexList selected = selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}
