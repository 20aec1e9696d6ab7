/*
 * Fills four menus from the platform's channels and turns a chosen entry into a signal with the
 * channel's index. Entries are added in channel order, so an entry's position in its menu is the
 * channel's index, and SetRunning relies on that; the menus must be built before it is called.
 */
#include "acquisition/page/channel_menus.h"

namespace {

QMenu* MakeMenu(const QString& name, QWidget* page) {
    auto* menu = new QMenu(page);
    menu->setObjectName(name);
    return menu;
}

void EnableEntriesWhile(QMenu* menu, const std::function<bool()>& condition) {
    // The condition is asked whenever the menu is about to open, and holds for all its entries
    // alike.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, condition] {
        for (QAction* entry : menu->actions())
            entry->setEnabled(condition());
    });
}

}  // namespace

ChannelMenus::ChannelMenus(QWidget* page)
    : QObject(page),
      StartMenu(MakeMenu("startMenu", page)),
      StopMenu(MakeMenu("stopMenu", page)),
      ResampleMenu(MakeMenu("resampleMenu", page)),
      SwapMenu(MakeMenu("swapMenu", page)) {}

void ChannelMenus::BuildChannelMenus(const CPlatform& platform) {
    // A second fill would append the channels again, and handle each opening twice.
    if (!StartMenu->isEmpty())
        return;
    for (int index = 0; index < platform.GetChannelCount(); ++index) {
        const CPlatformChannel& channel = *platform.GetChannelAt(index);
        // A single "&" would underline the next letter.
        const QString name = QString(channel.ChannelName).replace('&', "&&");

        QMenu* start = StartMenu->addMenu(name);
        start->addAction("手动开始测试", this, [this, index] { emit StartChosen(index, StartMode::Manual); });
        // Settled once, here: the platform must use the automatic method, and the channel needs
        // both a start and an end zone.
        start->addAction("自动开始测试", this, [this, index] { emit StartChosen(index, StartMode::Automatic); })
            ->setEnabled(platform.TestMethod == StartMode::Automatic && channel.GetStartZone() && channel.GetEndZone());
        // No test runs yet; SetRunning enables the entry later.
        StopMenu->addAction(name, this, [this, index] { emit StopChosen(index); })->setEnabled(false);
        ResampleMenu->addAction(name, this, [this, index] { emit ResampleChosen(index); });
        SwapMenu->addAction(name, this, [this, index] { emit SwapChosen(index); });
    }
    // The detection settings can still change.
    EnableEntriesWhile(ResampleMenu, [&platform] { return platform.Arithmetic == BQ_TARGET_COLOR::NonUniform; });
    // Both conditions keep a reference to the platform and read it at each opening, so it must
    // outlive the menus.
    EnableEntriesWhile(SwapMenu, [&platform] { return platform.TrackPosition == BQ_DETECT_POSITION::ThreePoint; });
}

void ChannelMenus::SetRunning(int channel, bool running) {
    // This action is the channel's whole submenu, so both ways of starting go together, and the
    // automatic entry inside keeps its own state.
    StartMenu->actions().at(channel)->setEnabled(!running);
    StopMenu->actions().at(channel)->setEnabled(running);
}
