#pragma once

#include <QWidget>

/// Puts a picture of that part of the window on the clipboard, also where other windows cover it.
void CopyWindowToClipboard(QWidget& window, const QRect& area);
