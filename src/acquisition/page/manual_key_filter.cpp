#include "acquisition/page/manual_key_filter.h"

#include <utility>

#include <QCoreApplication>

namespace {

/// No finger is back on its key within this many milliseconds.
constexpr quint64 kRepeatGap = 10;
/// How long the press of a repeat may be under way. The event's duration does not depend on it.
constexpr std::chrono::milliseconds kDoubtTime{150};
/// A key event that seems to have waited longer than this means that the window system's clock started again (its
/// milliseconds run over after 49 days), for no wait of the window's thread is that long.
constexpr std::chrono::hours kClockRestart{1};

}  // namespace

ManualKeyFilter::ManualKeyFilter(ChannelTests& tests, const Playback& source, const QWidget& page)
    : QObject(&tests), Tests(tests), Source(source), Page(page) {
    DoubtTimer.setSingleShot(true);
    connect(&DoubtTimer, &QTimer::timeout, this, &ManualKeyFilter::BelieveRelease);
    connect(&tests, &ChannelTests::TestStarted, this, &ManualKeyFilter::OfferHeldKeys);
    QCoreApplication::instance()->installEventFilter(this);
}

bool ManualKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Another program will get the release.
    if (event->type() == QEvent::ApplicationDeactivate) {
        DownSince.clear();
        Tests.ReleaseAllKeys();
    }

    const bool down = event->type() == QEvent::KeyPress;
    if ((!down && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    NoteEventTime(key.timestamp());
    if (key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
        return false;
    // A manual key is kept from the widget, where it would search the tree or answer a question.
    if (down)
        return OnPress(*static_cast<QWidget*>(watched), key);
    OnRelease(key);
    return false;
}

bool ManualKeyFilter::OnPress(const QWidget& target, const QKeyEvent& key) {
    const char letter = static_cast<char>(key.key());
    const bool unmarkedRepeat =
        Doubted && Doubted->Letter == letter && key.timestamp() - Doubted->Timestamp <= kRepeatGap;
    if (unmarkedRepeat) {
        Doubted.reset();
        Tests.SetKeyLifted(letter, std::nullopt);
    }
    BelieveRelease();
    const bool repeated = key.isAutoRepeat() || unmarkedRepeat;
    const quint64 since =
        repeated ? DownSince.try_emplace(letter, key.timestamp()).first->second : (DownSince[letter] = key.timestamp());

    // An input method takes keys from the same widgets, and from no others.
    const bool takesText = target.testAttribute(Qt::WA_InputMethodEnabled);
    const bool isCommand = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (takesText || isCommand || !Page.isVisible() || !Tests.IsManualKey(letter))
        return false;
    // The first of these that finds the key's test is its press; the tests ignore the others until the release.
    Tests.OnManualEventKeyDown(letter, SourceTime(since));
    return true;
}

void ManualKeyFilter::OnRelease(const QKeyEvent& key) {
    const char letter = static_cast<char>(key.key());
    // The same event comes once more for each widget that it is passed up to.
    if (key.isAutoRepeat() || (Doubted && Doubted->Letter == letter))
        return;
    BelieveRelease();
    Doubted = {letter, key.timestamp()};
    Tests.SetKeyLifted(letter, SourceTime(key.timestamp()));
    // An event without a time did not come from the keyboard.
    if (key.timestamp() == 0)
        BelieveRelease();
    else
        DoubtTimer.start(kDoubtTime);
}

void ManualKeyFilter::BelieveRelease() {
    if (const std::optional<Release> release = std::exchange(Doubted, std::nullopt)) {
        DownSince.erase(release->Letter);
        Tests.OnManualEventKeyUp(release->Letter);
    }
}

void ManualKeyFilter::OfferHeldKeys() {
    if (!Page.isVisible())
        return;
    for (const auto& [letter, since] : DownSince)
        // A key whose release is in doubt is offered again by its repeat, if it is one.
        if (!(Doubted && Doubted->Letter == letter) && Tests.IsManualKey(letter))
            Tests.OnManualEventKeyDown(letter, SourceTime(since));
}

void ManualKeyFilter::NoteEventTime(quint64 timestamp) {
    if (timestamp == 0)
        return;
    const std::chrono::steady_clock::duration offset =
        Source.GetNow().time_since_epoch() - std::chrono::milliseconds(timestamp);
    if (!ClockOffset || offset < *ClockOffset || offset - *ClockOffset > kClockRestart)
        ClockOffset = offset;
}

double ManualKeyFilter::SourceTime(quint64 timestamp) const {
    // An event without a time did not come from the keyboard, and is dated when it comes.
    if (timestamp == 0 || !ClockOffset)
        return Source.GetTimeAt(Source.GetNow());
    return Source.GetTimeAt(std::chrono::steady_clock::time_point(std::chrono::milliseconds(timestamp) + *ClockOffset));
}
