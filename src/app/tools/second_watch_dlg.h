#pragma once

#include <chrono>
#include <functional>

#include <QTimer>

#include "controls/dialogs/my_model_dialog.h"

class QLabel;
class QPushButton;

/// The stopwatch. It shows steps of 50 ms but measures by a monotonic clock, so a late tick loses no time.
class CSecondWatchDlg : public CMyModelDialog {
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    explicit CSecondWatchDlg(std::function<Clock::time_point()> now = Clock::now);

private:
    void OnStartStop();
    void OnTimer();
    void OnClear();

    std::function<Clock::time_point()> Now;
    /// Active while the watch runs.
    QTimer Ticks;
    /// The time counted up to `LastReading`.
    Clock::duration Elapsed{};
    Clock::time_point LastReading;

    QLabel* Face;
    QPushButton* StartStopKey;
    QPushButton* ClearKey;
};
