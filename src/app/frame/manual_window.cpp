#include "app/frame/manual_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "base/notice.h"

namespace {

constexpr QSize kWindowSize(960, 720);
/// Room for the title bar and the borders that the desktop adds.
constexpr QSize kWindowFrame(40, 80);
constexpr auto kCaption = "操作说明";

}  // namespace

void OpenOnDesktop(const QUrl& url, QObject& context, std::function<void()> failed) {
    // Qt hands the address to xdg-open and reports success as soon as that starts, also when it then finds no
    // viewer; its exit code is the only sign of that.
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            failed();
        return;
    }
    auto* process = new QProcess(&context);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::errorOccurred, &context, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed();
    });
    QObject::connect(process, &QProcess::finished, &context, [process, failed](int code, QProcess::ExitStatus how) {
        process->deleteLater();
        if (how != QProcess::NormalExit || code != 0)
            failed();
    });
    process->start(opener, {url.toString(QUrl::FullyEncoded)});
}

void ManualViewer::Open() {
    if (!QFile::exists(ManualPath)) {
        Notify("找不到操作说明文件:" + QDir::toNativeSeparators(ManualPath), kCaption);
        return;
    }
    OpenOnDesktop(QUrl::fromLocalFile(ManualPath), Owner, [this] { ShowOwnWindow(); });
}

void ManualViewer::ShowOwnWindow() {
    if (!Window) {
        Window = new QWidget(&Owner, Qt::Window);
        Window->setObjectName("manualWindow");
        Window->setAttribute(Qt::WA_DeleteOnClose);
        Window->setWindowTitle("Ravenfold " + QString(kCaption));
        auto* browser = new QTextBrowser;
        browser->setObjectName("manualBrowser");
        // Links within the manual move to their heading; any other address goes to the desktop.
        browser->setOpenLinks(false);
        QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl& link) {
            const QUrl manual = browser->source();
            const QUrl target = manual.resolved(link);
            if (target.adjusted(QUrl::RemoveFragment) == manual.adjusted(QUrl::RemoveFragment)) {
                browser->scrollToAnchor(target.fragment());
                return;
            }
            OpenOnDesktop(target, *browser, [target] {
                Notify("无法打开链接,此电脑上没有可以打开它的程序:" + target.toDisplayString(), kCaption);
            });
        });
        browser->setSource(QUrl::fromLocalFile(ManualPath));
        auto* layout = new QVBoxLayout(Window);
        layout->setContentsMargins({});
        layout->addWidget(browser);
        const QRect screen = Owner.screen()->availableGeometry();
        Window->resize(kWindowSize.boundedTo(screen.size() - kWindowFrame));
        Window->move(screen.center() - Window->rect().center());
    }
    Window->show();
    Window->raise();
    Window->activateWindow();
}
