#pragma once

#include <QBrush>
#include <QFont>

// The fonts and colours that all pages share.

/// Gives the application its style, light palette, Chinese font, Chinese standard dialogs and icon, whatever the
/// desktop's are. Call it once, before the first window is made.
void ApplyApplicationLook();

QFont TitleFont();
QBrush TitleBrush();
QBrush SideStripBrush();
QBrush PageBrush();
/// What surrounds the video display.
QBrush VideoAreaBrush();

/// The background of a grid's header cells.
constexpr QColor kGridHeaderColor(180, 255, 180);
