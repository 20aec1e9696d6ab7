/*
 * Copies a tree of trials into check boxes and gives back the names of the trials that are ticked.
 * The boxes are made once, in the constructor; GetChosenTrackNames walks them at each call, so its
 * answer follows what is ticked at that moment.
 */
#include "results/list_option_dlg.h"

#include <QTreeWidgetItemIterator>

#include "controls/look/page_parts.h"

namespace {

/// Below the experiment, the group and the animal.
constexpr int kTrialLevel = 3;
constexpr QSize kLeastTreeSize(360, 380);

}  // namespace

CListOptionDlg::CListOptionDlg(const QTreeWidget& trialTree, QWidget* parent)
    : CInputDialog("列表选项", Picture::TrialFilter, parent), Tree(new CTreeCtrlX) {
    setObjectName("listOptionDialog");
    Tree->setObjectName("trialChoiceTree");
    Tree->setMinimumSize(kLeastTreeSize);
    Content()->addWidget(MakeLabel("请选择在列表中显示的实验/动物/轨迹项目", "promptLabel"));
    Content()->addWidget(Tree);
    CopyExperimentTree(trialTree);
}

void CListOptionDlg::CopyExperimentTree(const QTreeWidget& trialTree) {
    if (const QTreeWidgetItem* experiment = trialTree.topLevelItem(0)) {
        CopyTreeItems(*experiment, nullptr);
        Tree->expandAll();
        Tree->setCurrentItem(Tree->topLevelItem(0));
    }
}

// Each copy keeps the depth of its source, because GetChosenTrackNames tells trials from their
// parents by level alone.
void CListOptionDlg::CopyTreeItems(const QTreeWidgetItem& source, QTreeWidgetItem* parent) {
    QTreeWidgetItem* copy = Tree->AddCheckItem(source.text(0), parent, true);
    for (int i = 0; i < source.childCount(); ++i)
        CopyTreeItems(*source.child(i), copy);
}

QStringList CListOptionDlg::GetChosenTrackNames() const {
    QStringList names;
    // Names come in tree order, and equal names are not merged.
    for (QTreeWidgetItemIterator item(Tree, QTreeWidgetItemIterator::Checked); *item; ++item)
        if (CTreeCtrlX::GetItemLevel(*item) == kTrialLevel)
            names << (*item)->text(0);
    return names;
}
