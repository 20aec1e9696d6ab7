#pragma once

#include "controls/views/tree_ctrl_x.h"
#include "results/table/index_choice.h"

/// The check boxes of the optional indices: those of the whole arena, then those of each zone.
class IndexChoiceTree : public CTreeCtrlX {
public:
    IndexChoiceTree();

    /// Offers these zones. When they are not the ones on offer already, the boxes are set to `applied`.
    void SetZones(const QStringList& zoneNames, const IndexChoice& applied);

    /// What is ticked now. The boxes of the root and of the groups do not count.
    IndexChoice GetChoice() const;

private:
    void BuildIndexTree(const IndexChoice& ticked);
    void AddGroup(const QString& name, const QStringList& labels, IndexSelection ticked);

    QStringList ZoneNames;
};
