#include "controls/dialogs/message_box_sink.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr int kLeastBoxWidth = 200;

QMessageBox::Icon BoxIcon(NoticeIcon icon) {
    if (icon == NoticeIcon::Warning)
        return QMessageBox::Warning;
    return icon == NoticeIcon::Question ? QMessageBox::Question : QMessageBox::Information;
}

/// The window that the operator is working in, also while another program has the focus.
QWidget* FrontWindow() {
    if (QWidget* dialog = QApplication::activeModalWidget())
        return dialog;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    return nullptr;
}

QMessageBox* MakeBox(const Notice& notice) {
    auto* box = new QMessageBox(FrontWindow());
    box->setObjectName("messageBox");
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setWindowTitle(notice.Caption.isEmpty() ? "Ravenfold" : notice.Caption);
    box->setIcon(BoxIcon(notice.Icon));
    box->setTextFormat(Qt::PlainText);
    box->setText(notice.Text);
    // The box is as wide as its text, which for a few words leaves no room for the caption in the title bar. The
    // floor goes under the buttons: under the text it would keep a long text from wrapping, and so cut it off.
    if (auto* buttons = box->findChild<QDialogButtonBox*>())
        buttons->setMinimumWidth(kLeastBoxWidth);
    return box;
}

void AddButton(QMessageBox& box, QMessageBox::StandardButton which, const QString& caption, const QString& name) {
    QPushButton* button = box.addButton(which);
    button->setText(caption);
    button->setIcon({});
    button->setObjectName(name);
}

}  // namespace

MessageBoxSink::MessageBoxSink() : Previous(SetNoticeSink(this)) {}

MessageBoxSink::~MessageBoxSink() {
    SetNoticeSink(Previous);
    delete OpenBox;
}

void MessageBoxSink::Show(const Notice& notice) {
    const auto same = [&](const Notice& other) { return other.Text == notice.Text && other.Caption == notice.Caption; };
    if (std::ranges::any_of(Unread, same))
        return;
    Unread.push_back(notice);
    ShowNextSoon();
}

bool MessageBoxSink::Ask(const Notice& question) {
    WaitUntilRead();
    const QPointer<QMessageBox> box = MakeBox(question);
    AddButton(*box, QMessageBox::Yes, "是(&Y)", "yesButton");
    AddButton(*box, QMessageBox::No, "否(&N)", "noButton");
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    OpenBox = box;
    const bool yes = box->exec() == QMessageBox::Yes;
    delete box;
    ShowNextSoon();
    return yes;
}

void MessageBoxSink::WaitUntilRead() {
    if (Unread.empty())
        return;
    QEventLoop loop;
    connect(this, &MessageBoxSink::AllRead, &loop, &QEventLoop::quit);
    loop.exec();
}

void MessageBoxSink::ShowNextSoon() {
    QMetaObject::invokeMethod(this, &MessageBoxSink::ShowNext, Qt::QueuedConnection);
}

void MessageBoxSink::ShowNext() {
    if (OpenBox)
        return;
    if (Unread.empty()) {
        emit AllRead();
        return;
    }
    OpenBox = MakeBox(Unread.front());
    AddButton(*OpenBox, QMessageBox::Ok, "确定", "okButton");
    connect(OpenBox, &QDialog::finished, this, [this, box = OpenBox.data()] {
        Unread.pop_front();
        OpenBox = nullptr;
        box->disconnect(this);
        box->deleteLater();
        ShowNextSoon();
    });
    // A box that goes down with the window beneath it was not read, and comes again.
    connect(OpenBox, &QObject::destroyed, this, &MessageBoxSink::ShowNextSoon);
    OpenBox->show();
}
