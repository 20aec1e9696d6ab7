#pragma once

#include <QWidget>

#include "design/platform/platform_commands.h"
#include "design/platform/tree_commands.h"

class VideoArea;
class ZoneTools;

/// The page "实验设置", on which the operator designs a platform over live video. It lays out and connects the parts
/// that do the work.
class CExprPlatform : public QWidget {
    Q_OBJECT

public:
    explicit CExprPlatform(Workspace& workspace, QWidget* parent = nullptr);

    void OnExperimentLoaded();
    void OnTrackEventAdded();
    void OnPageSelected(Page page);

signals:
    void WM_INDEX_NAMES_CHANGED(IndexNames names);
    void WM_TIME_SEGMENTS_CHANGED();
    void WM_SHAPES_CHANGED();
    void WM_ATTRIBUTE_FIELDS_CHANGED();

private:
    void LayoutControls(const QString& userFolder);
    QWidget* MakePlatformButtons();

    void OnVideoSourceChosen(const SourceChoice& source);
    void CaptureBackground(const ChannelHandle& channel);
    /// Brings the display and the panels in line with the locks.
    void ApplyLocks();

    PlatformEditor Editor;
    DesignLocks Locks;
    PanelArea* Panels;
    SettingsTree* Tree;
    VideoArea* Video;
    VideoPreview Preview;
    ZoneTools* Tools;
    PlatformCommands Commands;
    TreeCommands Menus;
};
