/*
 * Counts time by adding up clock readings, so the timer only decides when the display is
 * refreshed. Starting takes a first reading, and each tick adds the time since the last one to the
 * total. The timer's active state also serves as the record of whether the watch runs.
 */
#include "app/tools/second_watch_dlg.h"

#include <utility>

#include <QLabel>

#include "app/tools/tool_frame.h"
#include "controls/buttons/shade_button.h"
#include "controls/look/shared_bitmaps.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kStep = 50ms;

/// The clock face: large digits in a black frame.
class CClockStatic : public QLabel {
public:
    explicit CClockStatic(const QString& text) : QLabel(text) {
        setObjectName("clockFace");
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setAlignment(Qt::AlignCenter);
        setMinimumSize(220, 40);
        QFont digits(QStringList{"黑体", font().family()});
        digits.setPixelSize(20);
        setFont(digits);
    }
};

// Rounds down to a whole step: 61.274 s is 1225 steps of 50 ms, shown as 00:01:01.250. The product
// is in milliseconds, which gives the three decimals.
QString TimeText(CSecondWatchDlg::Clock::duration elapsed) {
    const std::chrono::hh_mm_ss time(elapsed / kStep * kStep);
    return QString::asprintf("%02d:%02d:%02d.%03d", static_cast<int>(time.hours().count()),
                             static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                             static_cast<int>(time.subseconds().count()));
}

}  // namespace

CSecondWatchDlg::CSecondWatchDlg(std::function<Clock::time_point()> now)
    : Now(std::move(now)),
      Face(new CClockStatic("00:00:00.000")),
      StartStopKey(new CShadeButton("开始", "startStopKey")),
      ClearKey(new CShadeButton("清零", "clearKey")) {
    setWindowTitle("                 秒表");
    setWindowIcon(SharedBitmaps(Picture::Stopwatch));

    QGridLayout* grid = FrameTool(*this, 10);
    grid->addWidget(Face, 0, 0, 1, 2);
    grid->addWidget(StartStopKey, 1, 0, Qt::AlignCenter);
    grid->addWidget(ClearKey, 1, 1, Qt::AlignCenter);

    Ticks.setTimerType(Qt::PreciseTimer);
    Ticks.setInterval(kStep);
    connect(&Ticks, &QTimer::timeout, this, &CSecondWatchDlg::OnTimer);
    connect(StartStopKey, &QPushButton::clicked, this, &CSecondWatchDlg::OnStartStop);
    connect(ClearKey, &QPushButton::clicked, this, &CSecondWatchDlg::OnClear);
}

void CSecondWatchDlg::OnStartStop() {
    const bool start = !Ticks.isActive();
    if (start) {
        // A fresh reading here keeps the pause since the last stop out of the total.
        LastReading = Now();
        Ticks.start();
    } else {
        Ticks.stop();
        // Adds the part of a step since the last tick, which no further timeout would count.
        OnTimer();
    }
    StartStopKey->setText(start ? "停止" : "开始");
    ClearKey->setEnabled(!start);
}

void CSecondWatchDlg::OnTimer() {
    const Clock::time_point now = Now();
    Elapsed += now - std::exchange(LastReading, now);
    Face->setText(TimeText(Elapsed));
}

void CSecondWatchDlg::OnClear() {
    // LastReading can stay as it is, because the key works only while stopped and the next start
    // replaces it.
    Elapsed = {};
    Face->setText("00:00:00.00");
}
