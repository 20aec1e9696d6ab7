#pragma once

#include "controls/dialogs/input_dialog.h"
#include "controls/views/tree_ctrl_x.h"

/// Lets the operator tick the trials that the results are to show.
class CListOptionDlg : public CInputDialog {
public:
    /// Starts with everything in the tree of experiment, groups, animals and trials ticked.
    CListOptionDlg(const QTreeWidget& trialTree, QWidget* parent);

    QStringList GetChosenTrackNames() const;

private:
    void CopyExperimentTree(const QTreeWidget& trialTree);
    void CopyTreeItems(const QTreeWidgetItem& source, QTreeWidgetItem* parent);

    CTreeCtrlX* Tree;
};
