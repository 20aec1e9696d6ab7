// The eyes of the end-to-end test: a Qt plugin that the unchanged program loads through QT_QPA_GENERIC_PLUGINS.
// It changes nothing. For each line on standard input it writes one line of JSON that says what the front window
// shows and where; a line that is not empty is also the path of a screenshot to save.

#include <iostream>

#include <QAbstractItemView>
#include <QApplication>
#include <QGenericPlugin>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTreeView>

namespace {

QJsonObject Thing(const QWidget& owner, const QRect& area, const QString& name, QString text, bool enabled) {
    const QRect onScreen(owner.mapToGlobal(area.topLeft()), area.size());
    return {{"name", name},      {"text", text},          {"enabled", enabled},     {"x", onScreen.x()},
            {"y", onScreen.y()}, {"width", area.width()}, {"height", area.height()}};
}

/// A tree's item is named by its path, "tree/root/child"; any other by its place, "grid/2,5".
void AddItems(const QAbstractItemView& view, const QModelIndex& parent, const QString& path, QJsonArray& things) {
    const QAbstractItemModel& model = *view.model();
    const bool isTree = qobject_cast<const QTreeView*>(&view);
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; model.hasIndex(row, column, parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            const QString text = index.data().toString();
            const QString name = path + '/' + (isTree ? text : QString("%1,%2").arg(row).arg(column));
            things << Thing(*view.viewport(), view.visualRect(index), name, text, view.isEnabled());
            if (isTree)
                AddItems(view, index, name, things);
        }
    }
}

template <class Menu>
void AddEntries(const QWidget* widget, QJsonArray& things) {
    if (const auto* menu = qobject_cast<const Menu*>(widget))
        for (QAction* action : menu->actions())
            things << Thing(*menu, menu->actionGeometry(action), "menu/" + action->text().section("(&", 0, 0), {},
                            action->isEnabled());
}

/// A stretched check box or radio button takes clicks only as far as its caption goes.
QRect ClickableArea(const QWidget& widget) {
    const bool captionOnly = widget.inherits("QRadioButton") || widget.inherits("QCheckBox");
    return captionOnly ? QRect(QPoint(), widget.sizeHint()) : widget.rect();
}

QJsonArray ThingsIn(const QWidget& window) {
    QJsonArray things;
    AddEntries<QMenu>(&window, things);
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != &window)
            continue;
        const QString name = widget->objectName();
        if (!name.isEmpty())
            things << Thing(*widget, ClickableArea(*widget), name, widget->property("text").toString(),
                            widget->isEnabled());
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model())
            AddItems(*view, view->rootIndex(), name, things);
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                things << Thing(*tabs, tabs->tabRect(tab), "tab/" + tabs->tabText(tab), {}, tabs->isTabEnabled(tab));
        AddEntries<QMenuBar>(widget, things);
    }
    return things;
}

/// A modal dialog counts as the front window only once it has the keyboard.
const QWidget* FrontWindow() {
    // The completions under a field pass the keys on to it, although their grab can leave no window active.
    if (const QWidget* popup = QApplication::activePopupWidget())
        return popup->inherits("QAbstractItemView") ? QApplication::activeModalWidget() : popup;
    const QWidget* active = QApplication::activeWindow();
    const QWidget* modal = QApplication::activeModalWidget();
    return active && active->isVisible() && (!modal || modal == active) ? active : nullptr;
}

void Answer() {
    std::string request;
    if (!std::getline(std::cin, request))
        std::_Exit(EXIT_FAILURE);  // The test is gone, and must not leave the program behind.
    if (!request.empty())
        QGuiApplication::primaryScreen()->grabWindow().save(QString::fromStdString(request));

    QJsonObject answer;
    if (const QWidget* window = FrontWindow()) {
        const QWidget* focus = QApplication::focusWidget();
        answer = {{"title", window->windowTitle()},
                  {"focus", focus ? focus->objectName() : QString()},
                  {"things", ThingsIn(*window)}};
    }
    std::cout << QJsonDocument(answer).toJson(QJsonDocument::Compact).constData() << std::endl;
}

}  // namespace

class ProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probe.json")

public:
    QObject* create(const QString&, const QString&) override {
        auto* input = new QSocketNotifier(fileno(stdin), QSocketNotifier::Read);
        connect(input, &QSocketNotifier::activated, input, Answer);
        return input;
    }
};

#include "probe.moc"
