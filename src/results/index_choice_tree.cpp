/*
 * Offers the indices as tick boxes under a single root, the whole arena's group first and then a
 * group for each zone. Building and reading rely on the same order, so a tick is known by its
 * place, not by its text.
 */
#include "results/index_choice_tree.h"

#include "results/table/index_columns.h"

namespace {

// Ticks on the first and third child give a selection of 0 and 2, the positions that AddGroup asks
// for.
IndexSelection TickedChildren(const QTreeWidgetItem& group) {
    IndexSelection ticked;
    for (int i = 0; i < group.childCount(); ++i)
        if (CTreeCtrlX::IsChecked(group.child(i)))
            ticked.Add(i);
    return ticked;
}

}  // namespace

IndexChoiceTree::IndexChoiceTree() {
    setObjectName("indexTree");
    BuildIndexTree({});
}

void IndexChoiceTree::SetZones(const QStringList& zoneNames, const IndexChoice& applied) {
    // Returning here keeps ticks that are not applied yet; a rebuild falls back to the applied
    // ones.
    if (zoneNames == ZoneNames)
        return;
    ZoneNames = zoneNames;
    BuildIndexTree(applied);
}

void IndexChoiceTree::BuildIndexTree(const IndexChoice& ticked) {
    DeleteAllItems();
    AddCheckItem("备选指标", nullptr, false);
    AddGroup(kWholeArenaTitle, ArenaIndexLabels(), ticked.ArenaIndexMask);
    for (const QString& name : ZoneNames)
        AddGroup(name, ZoneIndexLabels(), ticked.ForZone(name));
    expandAll();
}

void IndexChoiceTree::AddGroup(const QString& name, const QStringList& labels, IndexSelection ticked) {
    QTreeWidgetItem* group = AddCheckItem(name, topLevelItem(0), false);
    for (qsizetype i = 0; i < labels.size(); ++i)
        AddCheckItem(labels[i], group, ticked.Has(i));
}

IndexChoice IndexChoiceTree::GetChoice() const {
    // The arena's group is known by its place: a zone may bear the same name.
    const QTreeWidgetItem& root = *topLevelItem(0);
    IndexChoice choice{TickedChildren(*root.child(0))};
    // With two zones, the arena is child 0 and the zones are children 1 and 2.
    for (int zone = 0; zone < ZoneNames.size(); ++zone)
        choice.ZoneIndexMasks[ZoneNames[zone]] = TickedChildren(*root.child(1 + zone));
    return choice;
}
