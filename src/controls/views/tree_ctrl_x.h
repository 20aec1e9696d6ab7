#pragma once

#include "controls/views/item_tree.h"

enum class TrackItemState { Plain, UnderTest, Tested };

/// A tree whose items show a trial's state by colour and font, or carry check boxes.
class CTreeCtrlX : public CItemTree {
    Q_OBJECT

public:
    using CItemTree::CItemTree;

    /// Appends an item under `parent` (null for a root).
    QTreeWidgetItem* AddItem(const QString& text, QTreeWidgetItem* parent);
    /// The same with a check box. When the operator toggles it, everything below the item follows.
    QTreeWidgetItem* AddCheckItem(const QString& text, QTreeWidgetItem* parent, bool checked);
    void DeleteAllItems() { clear(); }

    static bool IsChecked(const QTreeWidgetItem* item) { return item->checkState(0) == Qt::Checked; }
    /// Checks or unchecks the item and all its descendants.
    static void SetSubtreeCheck(QTreeWidgetItem* item, bool checked);

    /// Under test: red, bold, italic and underlined. Tested: green.
    void SetTrackItemState(QTreeWidgetItem* item, TrackItemState state);
    static TrackItemState GetTrackItemState(const QTreeWidgetItem* item);

protected:
    using CItemTree::edit;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};
