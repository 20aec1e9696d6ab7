#pragma once

#include <QComboBox>

#include "design/panels/panel_messages.h"
#include "design/panels/setting_panel.h"

/// Lets the operator choose among the cameras and a video file.
class CVideoSourceDlg : public SettingPanel {
    Q_OBJECT

public:
    CVideoSourceDlg(const QStringList& cameraNames, const SourceChoice& source);

    /// The panel shows only what it is told here, because a choice may be refused.
    void ShowSource(const SourceChoice& source);

signals:
    void WM_VIDEO_SOURCE_CHOSEN(const SourceChoice& source);

private:
    int FileEntry() const { return SourceCombo->count() - 1; }
    void OnEntryChosen(int entry);

    QComboBox* SourceCombo;
    QLineEdit* PathEdit;
    SourceChoice Shown;
};
