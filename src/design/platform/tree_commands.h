#pragma once

#include "controls/video/video_display_window.h"
#include "design/platform/design_locks.h"
#include "design/platform/settings_tree.h"

/// The popup menus of the settings tree, which add and delete channels, attribute fields, the trigger and time
/// segments. A command acts on the item that was right-clicked, selected or not.
class TreeCommands : public QObject {
    Q_OBJECT

public:
    TreeCommands(PlatformEditor& editor, const DesignLocks& locks, SettingsTree& tree, CMyVideoDisplayWindow& display);

signals:
    void SaveAsChosen();

private:
    void OnTreeRightClick(QTreeWidgetItem* item, const QPoint& position);

    void OnAddChannel();
    void OnDeleteChannel(QTreeWidgetItem* item);
    void OnAddAnimalField();
    void OnDeleteAnimalField(QTreeWidgetItem* item);
    void OnAddTrigger();
    void OnDeleteTrigger(QTreeWidgetItem* item);
    void OnAddTimeSegment();
    void OnDeleteTimeSegment(QTreeWidgetItem* item);

    PlatformEditor& Editor;
    const DesignLocks& Locks;
    SettingsTree& Tree;
    CMyVideoDisplayWindow& Display;
};
