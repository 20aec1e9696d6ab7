/*
 * Adds tree items that either carry a check box or show a trial's state. The state is kept as a
 * number in the item's data beside its look, so it is never read back from colours. A click or key
 * on a check box passes through edit(), which spreads the new value downwards; parents are left as
 * they are.
 */
#include "controls/views/tree_ctrl_x.h"

namespace {

/// Leaves the first user roles to the pages.
constexpr int kStateRole = Qt::UserRole + 100;

}  // namespace

QTreeWidgetItem* CTreeCtrlX::AddItem(const QString& text, QTreeWidgetItem* parent) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    Append(item, parent);
    return item;
}

QTreeWidgetItem* CTreeCtrlX::AddCheckItem(const QString& text, QTreeWidgetItem* parent, bool checked) {
    QTreeWidgetItem* item = AddItem(text, parent);
    // The item has no children yet, so this only gives it its own box.
    SetSubtreeCheck(item, checked);
    return item;
}

void CTreeCtrlX::SetSubtreeCheck(QTreeWidgetItem* item, bool checked) {
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    for (int index = 0; index < item->childCount(); ++index)
        SetSubtreeCheck(item->child(index), checked);
}

void CTreeCtrlX::SetTrackItemState(QTreeWidgetItem* item, TrackItemState state) {
    const bool underTest = state == TrackItemState::UnderTest;
    // Starts from the tree's font each time, so nothing of an earlier state's style stays behind.
    QFont itemFont = font();
    itemFont.setBold(underTest);
    itemFont.setItalic(underTest);
    itemFont.setUnderline(underTest);
    item->setFont(0, itemFont);
    // An empty brush clears the item's colour, and the text falls back to the tree's palette.
    item->setForeground(0, state == TrackItemState::Plain ? QBrush() : QBrush(underTest ? Qt::red : Qt::green));
    item->setData(0, kStateRole, static_cast<int>(state));
}

TrackItemState CTreeCtrlX::GetTrackItemState(const QTreeWidgetItem* item) {
    // An item that was never given a state has no data here, which reads as 0, that is Plain.
    return static_cast<TrackItemState>(item->data(0, kStateRole).toInt());
}

// Clicks and keys reach a check box through here; the program's own changes do not.
bool CTreeCtrlX::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    QTreeWidgetItem* item = itemFromIndex(index);
    // The base class does the toggling, so only comparing the value before and after tells a
    // toggle from other edit triggers.
    const bool wasChecked = item && IsChecked(item);
    const bool handled = CItemTree::edit(index, trigger, event);
    if (item && IsChecked(item) != wasChecked)
        SetSubtreeCheck(item, !wasChecked);
    return handled;
}
