#include "controls/views/item_tree.h"

#include <QContextMenuEvent>
#include <QHeaderView>

CItemTree::CItemTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIconSize({16, 16});
    // Long names scroll sideways instead of being cut: trials differ only in their last characters.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

int CItemTree::GetItemLevel(const QTreeWidgetItem* item) {
    int level = 0;
    while ((item = item->parent()))
        ++level;
    return level;
}

QTreeWidgetItem* CItemTree::FindChildByText(const QTreeWidgetItem* item, const QString& text) {
    for (int index = 0; index < item->childCount(); ++index)
        if (item->child(index)->text(0) == text)
            return item->child(index);
    return nullptr;
}

void CItemTree::Append(QTreeWidgetItem* item, QTreeWidgetItem* parent) {
    (parent ? parent : invisibleRootItem())->addChild(item);
}

void CItemTree::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // So that a row takes clicks across the whole tree.
    header()->setMinimumSectionSize(viewport()->width());
}

void CItemTree::mousePressEvent(QMouseEvent* event) {
    // A right press neither selects, nor expands, nor scrolls.
    if (event->button() == Qt::RightButton)
        RightPressed = indexAt(event->position().toPoint());
    else
        QTreeWidget::mousePressEvent(event);
}

void CItemTree::contextMenuEvent(QContextMenuEvent* event) {
    const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
    QTreeWidgetItem* item = byKey ? currentItem() : itemAt(event->pos());
    if (!byKey && RightPressed.isValid())
        item = itemFromIndex(RightPressed);
    RightPressed = QPersistentModelIndex();
    if (item)
        emit ItemRightClicked(item, viewport()->mapToGlobal(byKey ? visualItemRect(item).center() : event->pos()));
}
