#pragma once

#include "design/panels/setting_panel.h"
#include "model/platform/platform.h"

// The panels that show one item of a platform, and change nothing.

/// The platform's name, with the steps of designing it.
class CNewPlatformDiscriptionDlg : public SettingPanel {
public:
    explicit CNewPlatformDiscriptionDlg(const QString& name);

    void SetName(const QString& name) { NameLabel->setText(name); }

private:
    QLabel* NameLabel;
};

struct CChannelDiscriptionDlg : SettingPanel {
    explicit CChannelDiscriptionDlg(const QString& name);
};

/// A zone with what its attribute means.
struct CZoneDiscriptionDlg : SettingPanel {
    CZoneDiscriptionDlg(ZoneAttribute attribute, const QString& name);
};

struct CInterestPointDlg : CZoneDiscriptionDlg {
    explicit CInterestPointDlg(const QString& name) : CZoneDiscriptionDlg(ZoneAttribute::Interest, name) {}
};

struct CHiddenAreaInfDlg : CZoneDiscriptionDlg {
    explicit CHiddenAreaInfDlg(const QString& name) : CZoneDiscriptionDlg(ZoneAttribute::Hidden, name) {}
};

struct CAnimalFieldDlg : SettingPanel {
    explicit CAnimalFieldDlg(const CAnimalField& field);
};

struct CTimeSegmentDlg : SettingPanel {
    explicit CTimeSegmentDlg(const TimeSegment& segment);
};
