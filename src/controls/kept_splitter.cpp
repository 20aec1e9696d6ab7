#include "controls/kept_splitter.h"

#include <algorithm>

#include <QEvent>

namespace {

/// Neither pane gets less, so that a slip of the mouse cannot make one vanish.
constexpr int kLeastShare = 100;
constexpr int kKeepDelayMilliseconds = 500;

int Bounded(int share) {
    return std::clamp(share, kLeastShare, KeptSplitter::kWhole - kLeastShare);
}

}  // namespace

KeptSplitter::KeptSplitter(Qt::Orientation orientation, int share, std::function<void(int)> keep)
    : QSplitter(orientation), Share(Bounded(share)), KeepShare(std::move(keep)) {
    setChildrenCollapsible(false);
    KeepSoon.setSingleShot(true);
    KeepSoon.setInterval(kKeepDelayMilliseconds);
    connect(&KeepSoon, &QTimer::timeout, this, &KeptSplitter::Keep);
    connect(this, &QSplitter::splitterMoved, this, &KeptSplitter::OnMoved);
}

KeptSplitter::~KeptSplitter() {
    if (KeepSoon.isActive())
        Keep();
}

bool KeptSplitter::event(QEvent* event) {
    // A pane whose content changed asks for a new layout.
    if (event->type() == QEvent::LayoutRequest)
        HoldLeastSizes();
    return QSplitter::event(event);
}

void KeptSplitter::resizeEvent(QResizeEvent* event) {
    HoldLeastSizes();
    QSplitter::resizeEvent(event);
    if (count() != 2)
        return;
    // In pixels, each at least its pane's least size: the splitter would share the room out in proportion to sizes
    // raised to those, and not give the first pane its share.
    const bool across = orientation() == Qt::Horizontal;
    const auto least = [&](int index) {
        return across ? widget(index)->minimumWidth() : widget(index)->minimumHeight();
    };
    const int room = (across ? width() : height()) - handleWidth();
    const int first = std::max(least(0), std::min(room * Share / kWhole, room - least(1)));
    setSizes({first, room - first});
}

void KeptSplitter::HoldLeastSizes() {
    // A pane that ignores its size hints would otherwise be squeezed to nothing, and its content run off the page.
    const bool across = orientation() == Qt::Horizontal;
    const int leastShare = (across ? width() : height()) * kLeastShare / kWhole;
    for (int index = 0; index < count(); ++index) {
        QWidget* pane = widget(index);
        const QSize needed = pane->minimumSizeHint();
        if (across)
            pane->setMinimumWidth(std::max(needed.width(), leastShare));
        else
            pane->setMinimumHeight(std::max(needed.height(), leastShare));
    }
}

void KeptSplitter::OnMoved() {
    const QList<int> panes = sizes();
    const int whole = panes.value(0) + panes.value(1);
    if (whole <= 0)
        return;
    Share = Bounded(panes[0] * kWhole / whole);
    KeepSoon.start();
}

void KeptSplitter::Keep() {
    KeepShare(Share);
}
