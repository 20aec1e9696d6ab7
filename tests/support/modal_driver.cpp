#include "support/modal_driver.h"

#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr int kPollMilliseconds = 2;
/// How long a window may take to appear after its trigger has returned.
constexpr int kPatienceMilliseconds = 3000;

QWidget* FrontModal() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu ? menu : QApplication::activeModalWidget();
}

std::string Describe(const QWidget& window) {
    return window.metaObject()->className() + (" \"" + window.windowTitle() + '"').toStdString();
}

/// Takes a window down as its close button would, so that a notice counts as read and a question gets the answer of
/// Escape; and hides one that refuses, which ends its event loop.
void Dismiss(const QPointer<QWidget>& window) {
    if (window)
        window->close();
    if (window && window->isVisible())
        window->hide();
}

/// Watches for windows from inside whatever event loop they run.
class ModalScript : public QObject {
public:
    explicit ModalScript(std::vector<ModalStep> steps)
        : Steps(std::move(steps)), Outer(std::exchange(Innermost, this)) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                Taken << window;
        Poll();
    }
    ~ModalScript() override { Innermost = Outer; }

    size_t StepsLeft() const { return Steps.size() - NextStep; }

private:
    void Poll() {
        // A new timer each time, set before the step runs: the step may open the next window and wait in it.
        QTimer::singleShot(kPollMilliseconds, this, &ModalScript::Poll);
        const QPointer<QWidget> window = FrontModal();
        if (Innermost != this || !window || Taken.contains(window))
            return;
        Taken << window;
        Play(window);
        Dismiss(window);
        Taken.removeAll(window);
    }

public:
    /// Whether a script is watching for windows.
    static bool IsWatching() { return Innermost != nullptr; }

private:
    void Play(const QPointer<QWidget>& window) {
        const std::string description = Describe(*window);
        if (StepsLeft() == 0) {
            ADD_FAILURE() << "Unexpected " << description;
            return;
        }
        try {
            Steps[NextStep++](*window);
            if (window && window->isVisible())
                ADD_FAILURE() << description << " stayed open";
        } catch (const std::exception& error) {
            ADD_FAILURE() << "In " << description << ": " << error.what();
        }
    }

    static inline ModalScript* Innermost = nullptr;

    std::vector<ModalStep> Steps;
    size_t NextStep = 0;
    /// Windows that were open before, or whose step is running.
    QList<QPointer<QWidget>> Taken;
    ModalScript* Outer;
};

/// Fails a test, rather than let it hang, when a modal window that no script is there to take stays up longer than
/// any test looks at one by itself.
class UnwatchedWindows : public QObject {
public:
    explicit UnwatchedWindows(QObject* parent) : QObject(parent) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &UnwatchedWindows::Look);
        timer->start(kPollMilliseconds * 10);
    }

private:
    void Look() {
        const QPointer<QWidget> window = ModalScript::IsWatching() ? nullptr : FrontModal();
        if (window != Seen) {
            Seen = window;
            Since.start();
            return;
        }
        if (!window || Since.elapsed() < kPatienceMilliseconds)
            return;
        ADD_FAILURE() << "Unexpected " << Describe(*window) << ", with no step to take it";
        Seen = nullptr;
        Dismiss(window);
    }

    QPointer<QWidget> Seen;
    QElapsedTimer Since;
};

void WatchUnwatchedWindows() {
    new UnwatchedWindows(QCoreApplication::instance());
}
Q_COREAPP_STARTUP_FUNCTION(WatchUnwatchedWindows)

}  // namespace

void RunModal(const std::function<void()>& trigger, std::vector<ModalStep> steps) {
    ModalScript script(std::move(steps));
    trigger();
    if (!QTest::qWaitFor([&] { return script.StepsLeft() == 0; }, kPatienceMilliseconds))
        ADD_FAILURE() << script.StepsLeft() << " of the expected dialogs or menus did not appear";
}

ModalStep PressButton(const QString& name) {
    return [name](QWidget& dialog) { Click(dialog, name); };
}

ModalStep PressEscape() {
    return [](QWidget& window) { QTest::keyClick(&window, Qt::Key_Escape); };
}

ModalStep ChooseMenuItem(const QString& text) {
    return [text](QWidget& window) {
        auto& menu = dynamic_cast<QMenu&>(window);
        for (QAction* action : menu.actions()) {
            if (action->text() == text && action->isEnabled()) {
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                return;
            }
        }
        throw std::runtime_error("No enabled entry " + text.toStdString());
    };
}

ModalStep ReadEnabledMenuItems(QStringList& texts) {
    return [&texts](QWidget& menu) {
        texts.clear();
        for (const QAction* action : menu.actions())
            if (action->isEnabled() && !action->isSeparator())
                texts << action->text();
        menu.close();
    };
}

ModalStep ChooseFile(const QString& path) {
    return [path](QWidget& dialog) {
        // Set whole: typing it would open the completion list, which takes the Return.
        auto& field = Find<QLineEdit>(dialog, "fileNameEdit");
        field.setText(path);
        QTest::keyClick(&field, Qt::Key_Return);
    };
}
