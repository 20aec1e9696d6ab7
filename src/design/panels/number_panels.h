#pragma once

#include "design/panels/panel_messages.h"
#include "design/panels/setting_panel.h"
#include "model/platform/platform.h"

// The panels of plain number fields. Each sends a number as it is typed.

/// When an animal counts as immobile, and when as inside a zone.
class CStatesThreshDlg : public SettingPanel {
    Q_OBJECT

public:
    explicit CStatesThreshDlg(const CPlatform& platform);

signals:
    void WM_MOBILITY_THRESHOLD_CHANGED(int millimetresPerSecond);
    void WM_OVERLAP_RATE_CHANGED(int percent);
};

/// When a test starts and ends.
class CTestParamDlg : public SettingPanel {
    Q_OBJECT

public:
    explicit CTestParamDlg(const CPlatform& platform);

signals:
    void WM_TEST_PARAMETER_CHANGED(TestParameter parameter, int seconds);
};

/// The real length of a channel's ruler.
class CRulerSettingDlg : public SettingPanel {
    Q_OBJECT

public:
    explicit CRulerSettingDlg(int millimetres);

signals:
    void WM_RULER_CHANGED(int millimetres);
};

/// The trigger, of which only the seconds can be changed.
class CEventOptionDiscriptionDlg : public SettingPanel {
    Q_OBJECT

public:
    explicit CEventOptionDiscriptionDlg(const CEventOption& trigger);

signals:
    void WM_TRIGGER_SECONDS_CHANGED(int seconds);
};
