#include "controls/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void CopyWindowToClipboard(QWidget& window, const QRect& area) {
    QGuiApplication::clipboard()->setImage(window.grab(area).toImage());
}
