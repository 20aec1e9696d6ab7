#pragma once

#include "design/dialogs/number_edit.h"
#include "design/panels/setting_panel.h"
#include "model/platform/platform.h"

/// The detection settings that all channels share.
class CTrackParamDlg : public SettingPanel {
    Q_OBJECT

public:
    explicit CTrackParamDlg(const CPlatform& platform);

signals:
    void WM_TARGET_COLOR_CHANGED(BQ_TARGET_COLOR mode);
    void WM_DETECT_POSITION_CHANGED(BQ_DETECT_POSITION position);
    void WM_MOUSE_SIZE_CHANGED(int minWidth, int maxWidth, int minHeight, int maxHeight);

private:
    struct Limits {
        NumberEdit* Least;
        NumberEdit* Most;

        /// Whether an animal can lie between them. If not, the operator is told.
        bool Check() const;
    };

    void SendSize();

    Limits Width;
    Limits Height;
};
