#include "controls/dialogs/message_box_sink.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>

namespace {

constexpr int kLeastBoxWidth = 200;
/// A box wraps its text at half the screen's width, up to this many pixels; the label gets that less the icon.
constexpr int kWrappedBoxWidth = 500;
constexpr int kIconAndMargins = 100;
/// Marks a place where a line may break, and shows nothing.
constexpr QChar kBreakHere(0x200B);
/// What exec() gives for a question that the operator called off.
constexpr int kCalledOff = -1;

/// The text with a break allowed after every character of each stretch without a place to break that could not fit
/// the narrowest label of a box with a wrapped text. A line breaks inside such a stretch only where it is full.
QString AllowBreaksInLongRuns(const QString& text, const QFontMetrics& metrics, const QScreen* screen) {
    const int screenWidth = screen ? screen->availableGeometry().width() : 2 * kWrappedBoxWidth;
    const int widestRun = std::min(screenWidth / 2, kWrappedBoxWidth) - kIconAndMargins;
    QString shown;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end != -1; start = end, end = breaks.toNextBoundary()) {
        const QString run = text.mid(start, end - start);
        if (metrics.horizontalAdvance(run) <= widestRun) {
            shown += run;
            continue;
        }
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
        qsizetype from = 0;
        for (qsizetype to = characters.toNextBoundary(); to != -1; from = to, to = characters.toNextBoundary())
            shown += run.mid(from, to - from) + kBreakHere;
    }
    return shown;
}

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

/// After a box has gone: without a window manager, nothing gives the keyboard to another window, and the operator's
/// keys would reach none. The window that was in front of the box gets it back, unless another one of the program's
/// has it by then.
void GiveKeyboardBack(const QPointer<QWidget>& front) {
    const QWidget* active = QApplication::activeWindow();
    if (front && front->isVisible() && (!active || !active->isVisible()))
        front->window()->activateWindow();
}

QMessageBox* MakeBox(const Notice& notice) {
    auto* box = new QMessageBox(FrontWindow());
    box->setObjectName("messageBox");
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setWindowTitle(notice.Caption.isEmpty() ? "Ravenfold" : notice.Caption);
    box->setIcon(BoxIcon(notice.Icon));
    box->setTextFormat(Qt::PlainText);
    box->setText(AllowBreaksInLongRuns(notice.Text, box->fontMetrics(), box->screen()));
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

/// What Escape and the window's close do to a box. A question that must be answered keeps its close button, since
/// some window managers draw one whatever the window asks for; closing it answers No, which leaves everything as it
/// is, while Escape, which a finger can hit on its way, does nothing.
enum class Escape { Closes, DoesNothing, CallsOff };

/// Stands between a box and its own handling of Escape and the window's close, so that a question is answered by
/// its buttons only. While the box is open, the break marks are taken out of what the operator copies from it.
class BoxGuard : public QObject {
public:
    static void Guard(QMessageBox& box, Escape escape) { new BoxGuard(box, escape); }

private:
    BoxGuard(QMessageBox& box, Escape escape) : QObject(&box), Box(box), EscapeDoes(escape) {
        box.installEventFilter(this);
        if (QClipboard* clipboard = QApplication::clipboard())
            connect(clipboard, &QClipboard::changed, this, [clipboard](QClipboard::Mode mode) {
                if (const QString text = clipboard->text(mode); text.contains(kBreakHere))
                    clipboard->setText(QString(text).remove(kBreakHere), mode);
            });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        const bool escape = (key && key->matches(QKeySequence::Cancel)) || event->type() == QEvent::Close;
        if (watched != &Box || !escape || EscapeDoes == Escape::Closes)
            return false;
        event->ignore();
        if (EscapeDoes == Escape::CallsOff)
            Box.done(kCalledOff);
        else if (event->type() == QEvent::Close)
            Box.done(QMessageBox::No);
        return true;
    }

    QMessageBox& Box;
    Escape EscapeDoes;
};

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

Answer MessageBoxSink::Ask(const Notice& question, bool mayCallOff) {
    WaitUntilRead();
    const QPointer<QMessageBox> box = MakeBox(question);
    AddButton(*box, QMessageBox::Yes, "是(&Y)", "yesButton");
    AddButton(*box, QMessageBox::No, "否(&N)", "noButton");
    box->setDefaultButton(QMessageBox::Yes);
    BoxGuard::Guard(*box, mayCallOff ? Escape::CallsOff : Escape::DoesNothing);
    OpenBox = box;
    const QPointer<QWidget> front = box->parentWidget();
    const int result = box->exec();
    delete box;
    GiveKeyboardBack(front);
    ShowNextSoon();
    if (result == QMessageBox::Yes)
        return Answer::Yes;
    // A box that went down without an answer (its parent closed) asked nothing that may go on.
    return result == QMessageBox::No ? Answer::No : Answer::CalledOff;
}

void MessageBoxSink::WaitUntilRead() {
    if (Unread.empty())
        return;
    QEventLoop loop;
    connect(this, &MessageBoxSink::AllRead, &loop, &QEventLoop::quit);
    // A notice whose box was never asked for, since that failed after it was queued, would keep the loop waiting.
    ShowNextSoon();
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
    BoxGuard::Guard(*OpenBox, Escape::Closes);
    connect(OpenBox, &QDialog::finished, this, [this, box = OpenBox.data(), front = QPointer(OpenBox->parentWidget())] {
        Unread.pop_front();
        OpenBox = nullptr;
        box->disconnect(this);
        box->deleteLater();
        GiveKeyboardBack(front);
        ShowNextSoon();
    });
    // A box that goes down with the window beneath it was not read, and comes again.
    connect(OpenBox, &QObject::destroyed, this, &MessageBoxSink::ShowNextSoon);
    OpenBox->show();
}
