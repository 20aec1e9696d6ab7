#pragma once

#include <map>

#include <QAbstractButton>

#include "design/dialogs/cell_names_dlg.h"
#include "design/platform/design_locks.h"
#include "design/platform/settings_tree.h"
#include "design/platform/video_preview.h"

/// The row of tools above the video, and all that is done to zones and rulers in the display. It works on the channel
/// that is selected in the tree, and lets the mouse edit only what is selected there.
class ZoneTools : public QWidget {
    Q_OBJECT

public:
    ZoneTools(PlatformEditor& editor, DesignLocks& locks, const VideoPreview& preview, SettingsTree& tree,
              CMyVideoDisplayWindow& display);

    /// Gives the display the tree's selection, and shows the tools that suit it.
    void FollowTree();

private:
    QAbstractButton* MakeShapeButton(ZoneKind kind, Picture picture, const QString& toolTip, const QString& name);
    template <class Dialog>
    QAbstractButton* MakeSplitButton(int side, Picture picture, const QString& toolTip, const QString& name);
    void UpdateButtons();

    void BeginNewShape(ZoneKind kind);
    void OnShapeCreated(ZoneAttribute attribute, const QString& name);
    void OnShapesChanged(ZoneAttribute attribute);
    void OnRulerChanged();
    void OnSplitZones(CellNamesDlg& dialog);

    void OnDeleteZone();
    void RemoveZone(CPlatformChannel& channel, ZoneHandle zone);

    PlatformEditor& Editor;
    DesignLocks& Locks;
    const VideoPreview& Preview;
    SettingsTree& Tree;
    CMyVideoDisplayWindow& Display;

    QAbstractButton* DeleteButton;
    std::map<int, QAbstractButton*> SplitButtons;  ///< By the number of cells along a side.
};
