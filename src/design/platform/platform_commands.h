#pragma once

#include "design/platform/design_locks.h"
#include "design/platform/settings_tree.h"
#include "design/platform/video_preview.h"

/// The life of the current platform: new, load, save, save as and delete. A command that fails or is cancelled leaves
/// the page with what it had.
class PlatformCommands : public QObject {
public:
    PlatformCommands(Workspace& workspace, PlatformEditor& editor, DesignLocks& locks, VideoPreview& preview,
                     SettingsTree& tree, CMyVideoDisplayWindow& display)
        : Work(workspace), Editor(editor), Locks(locks), Preview(preview), Tree(tree), Display(display) {}

    void OnNewPlatform();
    void OnLoadPlatform();
    void OnSavePlatform();
    void OnSavePlatformAs();
    void OnDeletePlatform();
    void OnExperimentLoaded();

private:
    /// Offers to save a platform that is about to be replaced. False when the replacement is called off at the
    /// question, or when the save was wanted and failed, also when the platform is not valid.
    bool PromptSavePlatform();
    bool IsStored() const;

    /// Null leaves the page without a platform.
    void ReplacePlatform(std::unique_ptr<CPlatform> platform);
    void ClosePlatform();
    void ShowPlatform();

    Workspace& Work;
    PlatformEditor& Editor;
    DesignLocks& Locks;
    VideoPreview& Preview;
    SettingsTree& Tree;
    CMyVideoDisplayWindow& Display;
};
