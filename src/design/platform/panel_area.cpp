#include "design/platform/panel_area.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "design/panels/explanation_panels.h"

PanelArea::PanelArea() : Explanation(new CPlatformDiscriptionDlg) {
    setObjectName("panelArea");
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    auto* holder = new QWidget;
    (new QVBoxLayout(holder))->setContentsMargins({});
    setWidget(holder);
    AddPanel(Explanation);
    ShowPanel(nullptr);
    verticalScrollBar()->installEventFilter(this);
}

bool PanelArea::eventFilter(QObject* watched, QEvent* event) {
    // A panel whose text wraps is sized before the area knows whether its scroll bar shows. Sized again once the bar
    // comes or goes, it fits the new width, and no text runs off the right edge.
    if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        widget()->layout()->invalidate();
    return QScrollArea::eventFilter(watched, event);
}

void PanelArea::AddPanel(QWidget* panel) {
    widget()->layout()->addWidget(panel);
    panel->hide();
}

void PanelArea::ShowPanel(QWidget* panel) {
    if (!panel)
        panel = Explanation;
    if (Shown && Shown != panel)
        Shown->hide();
    Shown = panel;
    panel->show();
}
