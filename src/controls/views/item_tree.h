#pragma once

#include <QTreeWidget>

/// What the program's trees share: one column without a header, and a right click that selects nothing.
class CItemTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit CItemTree(QWidget* parent = nullptr);

    /// 0 for a root.
    static int GetItemLevel(const QTreeWidgetItem* item);
    /// The first direct child with exactly that text, or null.
    static QTreeWidgetItem* FindChildByText(const QTreeWidgetItem* item, const QString& text);

signals:
    /// The operator wants the item's popup menu, by mouse or by the menu key.
    void ItemRightClicked(QTreeWidgetItem* item, const QPoint& globalPosition);

protected:
    /// Makes the item the last child of `parent`, or the last root when that is null.
    void Append(QTreeWidgetItem* item, QTreeWidgetItem* parent);

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// The row under the last right press: its menu is for that row, even if another has moved under the mouse by the
    /// time the menu is asked for.
    QPersistentModelIndex RightPressed;
};
