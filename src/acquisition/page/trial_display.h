#pragma once

#include "controls/video/video_display_window.h"

/// The display in which trials are watched: its zones cannot be edited, and it hides the rulers.
inline CMyVideoDisplayWindow* MakeTrialDisplay() {
    auto* display = new CMyVideoDisplayWindow;
    display->SetDisplaySize(480, 360);
    display->SetLocked(true);
    display->SetShowRulers(false);
    return display;
}
