#pragma once

#include "controls/views/my_tree_ctrl.h"
#include "design/platform/panel_area.h"
#include "design/platform/platform_editor.h"

/// What an item of the settings tree stands for.
enum class Node {
    Other,
    Root,
    Channels,
    Channel,
    ZoneTools,  ///< A channel's "图元设置".
    Zone,
    Ruler,
    Fields,
    Field,
    Triggers,
    Trigger,
    TimeSegments,
    TimeSegment,
};

/// The tree of all that the current platform holds. It makes each item's panel, connects it to the editor, and shows
/// the panel of the selected item. An item that is added becomes the selected one. Adding a channel folds the others,
/// and choosing a channel opens it.
class SettingsTree : public CMyTreeCtrl {
    Q_OBJECT

public:
    SettingsTree(PlatformEditor& editor, PanelArea& panels);

    /// Fills the empty tree from the editor's platform.
    void BuildSettingsTree(const QStringList& cameraNames, const SourceChoice& source);
    void Clear();

    void SetPlatformName(const QString& name);
    void ShowSource(const SourceChoice& source);

    void AddChannelPages(const ChannelHandle& channel);
    void AddFieldPage(const CAnimalField& field);
    void AddTriggerPage(const CEventOption& trigger);
    void AddTimeSegmentPage(const TimeSegment& segment);
    /// Selects the item's parent, and deletes the item with all below it.
    void RemovePage(QTreeWidgetItem* item);

    // These work on the current channel.
    void AddZonePage(const CZoneShape& zone);
    void RemoveZonePage(const QString& name);
    void AddRulerPage();
    /// Removes the pages of all zones and of the ruler.
    void RemoveShapePages();

    static Node NodeOf(const QTreeWidgetItem* item);
    /// The channel that the selected item is or belongs to. Never kept, so it is never one that is gone.
    ChannelHandle GetCurrentChannel() const;

signals:
    /// Another item was selected, or the selected one was clicked again.
    void PageShown();

    void WM_VIDEO_SOURCE_CHOSEN(const SourceChoice& source);
    void WM_CAPTURE_BACKGROUND(const ChannelHandle& channel);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QTreeWidgetItem* AddPage(QTreeWidgetItem* parent, Node node, const QString& text, Picture picture,
                             CMyModelDialog* panel);
    void AddFieldPage(const CAnimalField& field, Picture picture);
    void ShowPage(QTreeWidgetItem* item) { setCurrentItem(item); }

    CMyModelDialog* MakeDetectionPanel();
    CMyModelDialog* MakeThresholdsPanel(const ChannelHandle& channel);

    QTreeWidgetItem* Root() const { return topLevelItem(0); }
    QTreeWidgetItem* CurrentChannelItem() const;

    PlatformEditor& Editor;
    PanelArea& Panels;
};
