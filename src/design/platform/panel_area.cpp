#include "design/platform/panel_area.h"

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
