#include "design/platform/kept_splitter.h"

#include <algorithm>

#include "persistence/formats/ini_file.h"

namespace {

constexpr std::string_view kSection = "PlatformPage";
constexpr int kWhole = 1000;
/// Neither pane gets less, so that a slip of the mouse cannot make one vanish.
constexpr int kLeastShare = 100;
constexpr int kStoreDelayMilliseconds = 500;
/// The file holds a few short lines; anything larger is not the one that this page wrote.
constexpr qint64 kMaxSettingsBytes = 4096;

int Bounded(int share) {
    return std::clamp(share, kLeastShare, kWhole - kLeastShare);
}

}  // namespace

KeptSplitter::KeptSplitter(Qt::Orientation orientation, QString settingsPath, std::string key, int defaultShare)
    : QSplitter(orientation), SettingsPath(std::move(settingsPath)), Key(std::move(key)) {
    setChildrenCollapsible(false);
    CIniFile settings;
    settings.SetFile(SettingsPath, kMaxSettingsBytes);
    Share = Bounded(settings.GetInt(kSection, Key, defaultShare * kWhole / 100));
    StoreSoon.setSingleShot(true);
    StoreSoon.setInterval(kStoreDelayMilliseconds);
    connect(&StoreSoon, &QTimer::timeout, this, &KeptSplitter::Store);
    connect(this, &QSplitter::splitterMoved, this, &KeptSplitter::OnMoved);
}

KeptSplitter::~KeptSplitter() {
    if (StoreSoon.isActive())
        Store();
}

void KeptSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    setSizes({Share, kWhole - Share});
}

void KeptSplitter::OnMoved() {
    const QList<int> panes = sizes();
    const int whole = panes.value(0) + panes.value(1);
    if (whole <= 0)
        return;
    Share = Bounded(panes[0] * kWhole / whole);
    StoreSoon.start();
}

void KeptSplitter::Store() {
    // Only this key changes: the file may hold others.
    CIniFile settings;
    settings.SetFile(SettingsPath, kMaxSettingsBytes);
    settings.WriteInt(kSection, Key, Share);
    settings.Save(SettingsPath);
}
