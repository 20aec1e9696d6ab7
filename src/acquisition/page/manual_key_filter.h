#pragma once

#include <chrono>
#include <map>
#include <optional>

#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "acquisition/engine/channel_tests.h"

/// Gives the letter keys to the running tests while the page is shown, wherever the focus is: an open menu or message
/// must not cost an observation. Only text that is typed into a field is left alone.
///
/// X11 repeats a held key as a release and a press of the same moment. Qt marks such a pair only if both have arrived
/// when it looks, which a busy machine does not ensure. So a release is believed only once no such press has followed.
///
/// Each press and release is dated by the key event's own time, taken onto the source's clock, so that a key used
/// while the window's thread is busy keeps its start and its length. The keys and the mouse show how the two clocks
/// lie to each other. The letters that are down when a test is armed go to it at once, from the moment each went
/// down, unless they were typed into a field or used in a command: a keyboard repeats only the key pressed last.
class ManualKeyFilter : public QObject {
public:
    /// It belongs to the tests, and goes with them.
    ManualKeyFilter(ChannelTests& tests, const Playback& source, const QWidget& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Release {
        char Letter = 0;
        quint64 Timestamp = 0;  ///< Milliseconds on the window system's clock.
    };

    /// True when the press was the tests'.
    bool OnPress(const QWidget& target, const QKeyEvent& key);
    void OnRelease(const QKeyEvent& key);
    void BelieveRelease();
    /// An event is handed over after it happened, never before: so the least difference between the two clocks that
    /// an event shows is the nearest to the truth, until the window system's clock is set back.
    void NoteEventTime(quint64 timestamp, bool isKey);
    /// Gives the keys that are down to the test that has just been armed.
    void OfferHeldKeys();
    /// The source's time of an event of that time on the window system's clock; 0 is the present.
    double SourceTime(quint64 timestamp) const;

    ChannelTests& Tests;
    const Playback& Source;
    const QWidget& Page;
    /// The source's machine clock less the window system's, as the key events show it (see NoteEventTime).
    std::optional<std::chrono::steady_clock::duration> ClockOffset;
    /// The window system's time of the latest key event that had one.
    std::optional<quint64> LastKeyStamp;
    /// When each letter that is held went down, on the window system's clock; not those that went to a field or a
    /// command.
    std::map<char, quint64> DownSince;
    std::optional<Release> Doubted;
    QTimer DoubtTimer;
};
