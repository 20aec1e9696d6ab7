#include "acquisition/page/manual_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

ManualKeyFilter::ManualKeyFilter(ChannelTests& tests, const QWidget& page) : QObject(&tests), Tests(tests), Page(page) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool ManualKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Another program will get the release.
    if (event->type() == QEvent::ApplicationDeactivate)
        Tests.ReleaseAllKeys();

    const bool down = event->type() == QEvent::KeyPress;
    if ((!down && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
        return false;
    const char letter = static_cast<char>(key.key());

    if (!down) {
        if (!key.isAutoRepeat())
            Tests.OnManualEventKeyUp(letter);
        return false;
    }
    // An input method takes keys from the same widgets, and from no others.
    const bool takesText = static_cast<QWidget*>(watched)->testAttribute(Qt::WA_InputMethodEnabled);
    const bool isCommand = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (takesText || isCommand || !Page.isVisible() || !Tests.IsManualKey(letter))
        return false;
    if (!key.isAutoRepeat())
        Tests.OnManualEventKeyDown(letter);
    // Kept from the widget, where it would search the tree or answer a question.
    return true;
}
