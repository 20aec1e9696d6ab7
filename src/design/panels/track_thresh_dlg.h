#pragma once

#include <QPushButton>

#include "design/panels/panel_messages.h"
#include "design/panels/setting_panel.h"
#include "model/platform/platform.h"

/// A channel's grey thresholds, with the capture of its background and the swap of head and tail.
class CTrackThreshDlg : public SettingPanel {
    Q_OBJECT

public:
    CTrackThreshDlg(const CPlatform& platform, const CPlatformChannel& channel);

    void SetBackgroundMode(BQ_TARGET_COLOR mode) { CaptureButton->setEnabled(mode == BQ_TARGET_COLOR::NonUniform); }
    void SetTrackPosition(BQ_DETECT_POSITION position) {
        SwapButton->setEnabled(position == BQ_DETECT_POSITION::ThreePoint);
    }

signals:
    void WM_BINARY_THRESHOLD_CHANGED(Threshold which, int grey);
    void WM_CAPTURE_BACKGROUND();
    void WM_SWAP_HEAD_TAIL();

private:
    QLayout* MakeSlider(Threshold which, int grey, const QString& name);

    QPushButton* CaptureButton;
    QPushButton* SwapButton;
};
