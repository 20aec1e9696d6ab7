#pragma once

#include <functional>

#include <QPointer>
#include <QString>

class QObject;
class QTextBrowser;
class QUrl;
class QWidget;

/// Hands the address to the desktop's viewer for it. `failed` runs, perhaps later, when the desktop has none or the
/// viewer could not open it; `context` ends the wait.
void OpenOnDesktop(const QUrl& url, QObject& context, std::function<void()> failed);

/// The operator's manual, an HTML file beside the program. It opens in the desktop's web browser; on a computer
/// without one, in a window of the program's own, where the links work as well.
class ManualViewer {
public:
    ManualViewer(QString manualPath, QWidget& owner) : ManualPath(std::move(manualPath)), Owner(owner) {}

    void Open();
    /// The program's own window on the manual, made and shown when the desktop cannot show it.
    void ShowOwnWindow();

private:
    QString ManualPath;
    QWidget& Owner;
    QPointer<QWidget> Window;
};
