#pragma once

#include "controls/dialogs/my_model_dialog.h"
#include "controls/look/shared_bitmaps.h"
#include "controls/views/item_tree.h"

/// The settings tree: every item owns a panel, which is deleted with it. Showing the panels is the page's job,
/// and it may give them any parent widget for that.
class CMyTreeCtrl : public CItemTree {
    Q_OBJECT

public:
    using CItemTree::CItemTree;

    /// Appends an item under `parent` (null for the root) and takes over the panel.
    QTreeWidgetItem* InsertItemWithPanel(const QString& text, Picture picture, CMyModelDialog* panel,
                                         QTreeWidgetItem* parent);
    /// Null for no item.
    static CMyModelDialog* GetItemPanel(const QTreeWidgetItem* item);

    /// Deletes the item and everything below it, with their panels.
    void DeleteItemTree(QTreeWidgetItem* item);
    void DeleteAll() { clear(); }
};
