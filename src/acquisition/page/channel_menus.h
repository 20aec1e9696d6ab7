#pragma once

#include <QMenu>

#include "model/platform/platform.h"

/// The drop-down menus of the page's buttons, each with one entry a channel.
class ChannelMenus : public QObject {
    Q_OBJECT

public:
    explicit ChannelMenus(QWidget* page);

    /// Fills the menus, once the platform keeps its channels and can no longer be replaced. Later calls do nothing.
    void BuildChannelMenus(const CPlatform& platform);
    /// A channel can be stopped while it runs a test, and started otherwise.
    void SetRunning(int channel, bool running);

    QMenu* const StartMenu;
    QMenu* const StopMenu;
    QMenu* const ResampleMenu;
    QMenu* const SwapMenu;

signals:
    void StartChosen(int channel, StartMode mode);
    void StopChosen(int channel);
    void ResampleChosen(int channel);
    void SwapChosen(int channel);
};
