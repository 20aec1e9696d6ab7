#include "support/modal_driver.h"

#include <utility>

#include <QApplication>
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
        // Hiding ends the window's event loop even if it refuses to be closed.
        if (window)
            window->hide();
        Taken.removeAll(window);
    }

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
