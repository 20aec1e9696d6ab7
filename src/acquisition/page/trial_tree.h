#pragma once

#include <QHash>

#include "acquisition/engine/channel_tests.h"
#include "controls/views/tree_ctrl_x.h"

/// The experiment with its groups, their animals and the animals' trials, each trial in the colour of its state.
/// It speaks of animals and trials by name, since its items last only until the next refill.
class TrialTree : public CTreeCtrlX {
    Q_OBJECT

public:
    /// Follows the tests as they start and end.
    TrialTree(Workspace& workspace, const ChannelTests& tests);

    /// Builds all items anew, and selects the root.
    void FillTrackTree();
    void ShowExperimentName();
    void AddTrialItem(const CTrackRecord& trial);
    void ShowTrialState(const CTrackRecord& trial);

    /// Null unless a trial is selected.
    CTrackRecord* GetSelectedTrial() const { return TrialOf(currentItem()); }

signals:
    void AnimalRightClicked(const QString& animalName, const QPoint& globalPosition);
    void TrialRightClicked(CTrackRecord& trial, const QPoint& globalPosition);

private:
    QTreeWidgetItem* AddPicturedItem(const QString& text, QTreeWidgetItem* parent);
    CTrackRecord* TrialOf(const QTreeWidgetItem* item) const;
    void OnTreeRightClick(QTreeWidgetItem* item, const QPoint& globalPosition);

    Workspace& Work;
    const ChannelTests& Tests;
    QIcon ItemIcon;
    QHash<QString, QTreeWidgetItem*> AnimalItems;
};
