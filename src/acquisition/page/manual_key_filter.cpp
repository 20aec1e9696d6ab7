#include "acquisition/page/manual_key_filter.h"

#include <utility>

#include <QCoreApplication>

namespace {

/// No finger is back on its key within this many milliseconds.
constexpr quint64 kRepeatGap = 10;
/// How long the press of a repeat may be under way. The event's duration does not depend on it.
constexpr std::chrono::milliseconds kDoubtTime{150};

/// The events that the window system stamps with its clock when they happen.
bool IsStampedInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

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

    // The mouse teaches the window system's clock as well as the keys do: a test is started with it.
    if (IsStampedInput(event->type()))
        NoteEventTime(static_cast<QInputEvent*>(event)->timestamp(),
                      event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease);
    const bool down = event->type() == QEvent::KeyPress;
    if ((!down && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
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

    // An input method takes keys from the same widgets, and from no others.
    const bool takesText = target.testAttribute(Qt::WA_InputMethodEnabled);
    const bool isCommand = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A letter that is typed or used in a command is no behaviour, not even once a test is armed while it is held.
    if (takesText || isCommand) {
        DownSince.erase(letter);
        return false;
    }
    const bool repeated = key.isAutoRepeat() || unmarkedRepeat;
    const quint64 since =
        repeated ? DownSince.try_emplace(letter, key.timestamp()).first->second : (DownSince[letter] = key.timestamp());
    if (!Page.isVisible() || !Tests.IsManualKey(letter))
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

void ManualKeyFilter::NoteEventTime(quint64 timestamp, bool isKey) {
    if (timestamp == 0)
        return;
    const std::chrono::steady_clock::duration offset =
        Source.GetNow().time_since_epoch() - std::chrono::milliseconds(timestamp);
    // The window system stamps its key events in the order in which it hands them over. A stamp older than the one
    // before means that its clock was set back, or ran over after 49 days: what was learnt of it no longer holds. Only
    // keys tell it, for Qt makes up some mouse events, which may bear another time.
    const bool setBack = isKey && LastKeyStamp && timestamp < *LastKeyStamp;
    if (!ClockOffset || setBack || offset < *ClockOffset)
        ClockOffset = offset;
    if (isKey)
        LastKeyStamp = timestamp;
}

double ManualKeyFilter::SourceTime(quint64 timestamp) const {
    // An event without a time did not come from the keyboard, and is dated when it comes.
    if (timestamp == 0 || !ClockOffset)
        return Source.GetTimeAt(Source.GetNow());
    return Source.GetTimeAt(std::chrono::steady_clock::time_point(std::chrono::milliseconds(timestamp) + *ClockOffset));
}
