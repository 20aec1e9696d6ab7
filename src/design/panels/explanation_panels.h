#pragma once

#include "design/panels/setting_panel.h"

// The panels that only explain a part of the settings tree.

/// Shown while there is no platform.
struct CPlatformDiscriptionDlg : SettingPanel {
    CPlatformDiscriptionDlg();
};

struct CChannelUsageDlg : SettingPanel {
    CChannelUsageDlg();
};

/// The shape tools.
struct CZoneInfoDlg : SettingPanel {
    CZoneInfoDlg();
};

struct CAnimalFieldDiscriptionDlg : SettingPanel {
    CAnimalFieldDiscriptionDlg();
};

/// The trigger.
struct CEventAndOptionDlg : SettingPanel {
    CEventAndOptionDlg();
};

struct CTimeSegmentDiscriptionDlg : SettingPanel {
    CTimeSegmentDiscriptionDlg();
};
