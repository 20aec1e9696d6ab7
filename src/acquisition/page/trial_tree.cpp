/*
 * Builds the tree of experiment, groups, animals and trials from the workspace, and recolours a
 * trial's item when its test starts or ends. FillTrackTree notes each animal's item by name in
 * AnimalItems. AddTrialItem and ShowTrialState find their place through that map, so an animal
 * must be in it before its trials can be added or coloured. Right clicks leave as signals that
 * carry a name or a record instead of an item.
 */
#include "acquisition/page/trial_tree.h"

#include "controls/look/shared_bitmaps.h"
#include "workspace/workspace.h"

namespace {

// Below the experiment and the groups.
constexpr int kAnimalLevel = 2;
constexpr int kTrialLevel = 3;

}  // namespace

TrialTree::TrialTree(Workspace& workspace, const ChannelTests& tests)
    : Work(workspace), Tests(tests), ItemIcon(SharedBitmaps(Picture::Track)) {
    setObjectName("trialTree");
    setAccessibleName("轨迹事件");
    connect(this, &TrialTree::ItemRightClicked, this, &TrialTree::OnTreeRightClick);
    const auto showState = [this](int, const CTrackRecord& trial) { ShowTrialState(trial); };
    connect(&tests, &ChannelTests::TestStarted, this, showState);
    connect(&tests, &ChannelTests::TestEnded, this, showState);
}

void TrialTree::FillTrackTree() {
    // The map holds bare pointers to items, so it is emptied together with the tree; an old entry
    // would point to a deleted item.
    AnimalItems.clear();
    DeleteAllItems();
    // The tree is empty here, so this call creates the root that the next line fetches.
    ShowExperimentName();
    QTreeWidgetItem* root = topLevelItem(0);
    for (const GroupRecord& group : Work.ExperimentGroups.GetGroups()) {
        if (group.animalCount == 0)
            continue;
        QTreeWidgetItem* groupItem = AddPicturedItem(group.name, root);
        for (int number = 1; number <= group.animalCount; ++number) {
            const QString animal = MakeAnimalName(group.name, number);
            AnimalItems[animal] = AddPicturedItem(animal, groupItem);
            for (const QString& name : Work.TrackStore.ListTrackNames(animal))
                AddTrialItem(*Work.TrackStore.FindRecord(name));
        }
        groupItem->setExpanded(true);
    }
    root->setExpanded(true);
    // With the root current, GetSelectedTrial gives null until the operator picks a trial.
    setCurrentItem(root);
}

void TrialTree::ShowExperimentName() {
    QTreeWidgetItem* root = topLevelItemCount() > 0 ? topLevelItem(0) : AddPicturedItem({}, nullptr);
    root->setText(0, Work.CurrentExperiment->name);
}

QTreeWidgetItem* TrialTree::AddPicturedItem(const QString& text, QTreeWidgetItem* parent) {
    QTreeWidgetItem* item = AddItem(text, parent);
    item->setIcon(0, ItemIcon);
    return item;
}

void TrialTree::AddTrialItem(const CTrackRecord& trial) {
    if (QTreeWidgetItem* animal = AnimalItems.value(trial.MouseName)) {
        AddPicturedItem(trial.TrackName, animal);
        ShowTrialState(trial);
        animal->setExpanded(true);
    }
}

void TrialTree::ShowTrialState(const CTrackRecord& trial) {
    const QTreeWidgetItem* animal = AnimalItems.value(trial.MouseName);
    QTreeWidgetItem* item = animal ? FindChildByText(animal, trial.TrackName) : nullptr;
    if (!item)
        return;
    // A running test comes before the stored result, whatever Tested says.
    if (Tests.IsRunning(trial))
        SetTrackItemState(item, TrackItemState::UnderTest);
    else
        SetTrackItemState(item, trial.Tested ? TrackItemState::Tested : TrackItemState::Plain);
}

CTrackRecord* TrialTree::TrialOf(const QTreeWidgetItem* item) const {
    return item && GetItemLevel(item) == kTrialLevel ? Work.TrackStore.FindRecord(item->text(0)) : nullptr;
}

void TrialTree::OnTreeRightClick(QTreeWidgetItem* item, const QPoint& globalPosition) {
    if (GetItemLevel(item) == kAnimalLevel)
        emit AnimalRightClicked(item->text(0), globalPosition);
    else if (CTrackRecord* trial = TrialOf(item))
        emit TrialRightClicked(*trial, globalPosition);
}
