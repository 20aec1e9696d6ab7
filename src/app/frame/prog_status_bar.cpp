#include "app/frame/prog_status_bar.h"

#include <QProgressBar>
#include <QTime>

#include "app/frame/keyboard_locks.h"
#include "controls/look/page_parts.h"

using namespace std::chrono_literals;

namespace {

constexpr int kProgressWidth = 300;
constexpr int kProgressInset = 2;
constexpr int kPanePadding = 16;
/// Several times a second, so that the clock skips no second and the locks follow their keys.
constexpr auto kPanePeriod = 250ms;
constexpr auto kProgressLinger = 500ms;

}  // namespace

CProgStatusBar::CProgStatusBar(const QString& userName) {
    setObjectName("statusBar");
    setSizeGripEnabled(false);
    addWidget(MakeLabel("就绪", "promptPane"), 1);
    CapsPane = AddPane("capsPane", "CAP");
    NumPane = AddPane("numPane", "NUM");
    AddPane("userPane", userName)->setText(userName);
    ClockPane = AddPane("clockPane", "00:00:00");

    Progress = new QProgressBar(this);
    Progress->setObjectName("progressBar");
    Progress->setTextVisible(false);
    Progress->hide();
    HideTimer.setSingleShot(true);
    HideTimer.callOnTimeout(Progress, &QWidget::hide);

    PaneTimer.callOnTimeout(this, &CProgStatusBar::UpdatePanes);
    PaneTimer.start(kPanePeriod);
    UpdatePanes();
}

QLabel* CProgStatusBar::AddPane(const QString& name, const QString& widestText) {
    QLabel* pane = MakeLabel({}, name);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setAlignment(Qt::AlignCenter);
    pane->setMinimumWidth(fontMetrics().horizontalAdvance(widestText) + kPanePadding);
    addPermanentWidget(pane);
    return pane;
}

void CProgStatusBar::SetProgress(int position) {
    if (position == 0) {
        HideTimer.start(kProgressLinger);
        return;
    }
    HideTimer.stop();
    Progress->setValue(position);
    Progress->show();
    Progress->repaint();
}

void CProgStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    Progress->setGeometry(0, kProgressInset, kProgressWidth, height() - 2 * kProgressInset);
}

void CProgStatusBar::UpdatePanes() {
    const KeyboardLocks locks = QueryKeyboardLocks();
    CapsPane->setText(locks.Caps ? "CAP" : "");
    NumPane->setText(locks.Num ? "NUM" : "");
    ClockPane->setText(QTime::currentTime().toString("HH:mm:ss"));
}
