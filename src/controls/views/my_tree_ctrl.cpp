#include "controls/views/my_tree_ctrl.h"

#include <QPointer>

namespace {

struct PanelItem : QTreeWidgetItem {
    ~PanelItem() override { delete Panel; }

    /// Guarded, because the panel's parent widget may go before the tree does.
    QPointer<CMyModelDialog> Panel;
};

}  // namespace

QTreeWidgetItem* CMyTreeCtrl::InsertItemWithPanel(const QString& text, Picture picture, CMyModelDialog* panel,
                                                  QTreeWidgetItem* parent) {
    auto* item = new PanelItem;
    item->Panel = panel;
    item->setText(0, text);
    item->setIcon(0, SharedBitmaps(picture));
    Append(item, parent);
    return item;
}

CMyModelDialog* CMyTreeCtrl::GetItemPanel(const QTreeWidgetItem* item) {
    const auto* panelItem = dynamic_cast<const PanelItem*>(item);
    return panelItem ? panelItem->Panel.data() : nullptr;
}

void CMyTreeCtrl::DeleteItemTree(QTreeWidgetItem* item) {
    // Taking it out may move the selection, and whoever listens to that must still find the item whole.
    (item->parent() ? item->parent() : invisibleRootItem())->removeChild(item);
    delete item;
}
