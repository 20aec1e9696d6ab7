/*
 * Works the program as a user would, by looking and then acting. Look() writes a line to the
 * program's standard input and turns the one line of JSON that comes back into a Sight; the
 * general Await() repeats this until a condition holds. Clicks go through Reach(), which waits for
 * the thing, scrolls if need be and gives a point on the screen for xdotool.
 */
#include "road/operator.h"

#include <algorithm>
#include <stdexcept>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

/// Only ever used up when something is broken.
constexpr int kPatienceMs = 120'000;
constexpr int kPollMs = 25;
constexpr auto kLeftButton = "1", kRightButton = "3", kWheelUp = "4", kWheelDown = "5";

bool HasText(const Sight& sight, const QString& words) {
    return std::ranges::any_of(sight.Things, [&](const Thing& thing) { return thing.Text.contains(words); });
}

}  // namespace

const Thing* Sight::Find(const QString& name) const {
    // The slash keeps partial names out: "cup" matches "right/图元设置/cup" but not "teacup". The
    // first match wins, and the pointer lives only as long as this Sight.
    const auto found = std::ranges::find_if(
        Things, [&](const Thing& thing) { return thing.Name == name || thing.Name.endsWith('/' + name); });
    return found == Things.end() ? nullptr : &*found;
}

Operator::Operator(const Desktop& desktop, const QString& program, QString screenshotFolder)
    : Screen(desktop), ScreenshotFolder(std::move(screenshotFolder)) {
    // A copy, so that the probe plugin is loaded by the program alone and the desktop's own
    // environment stays as it is.
    QProcessEnvironment environment = desktop.Environment();
    environment.insert("QT_PLUGIN_PATH", PROBE_FOLDER);
    environment.insert("QT_QPA_GENERIC_PLUGINS", "probe");
    Program.setProcessEnvironment(environment);
    StartChild(Program, program, {});
}

Sight Operator::Look(const QString& screenshotPath) {
    // Without a path this is a bare newline, which asks for an answer but no screenshot. The write
    // is buffered and goes out while ReadLine() waits.
    Program.write(screenshotPath.toUtf8() + '\n');
    const QJsonObject answer = QJsonDocument::fromJson(ReadLine(Program)).object();
    Sight sight{answer["title"].toString(), answer["focus"].toString()};
    for (const QJsonValue thing : answer["things"].toArray())
        sight.Things.push_back(
            {thing["name"].toString(), thing["text"].toString(), thing["enabled"].toBool(),
             QRect(thing["x"].toInt(), thing["y"].toInt(), thing["width"].toInt(), thing["height"].toInt())});
    return sight;
}

Sight Operator::Await(const QString& what, const std::function<bool(const Sight&)>& condition) {
    // The condition is called once for each look, in order, so it may keep state between calls, as
    // Await(name) does.
    for (const QDeadlineTimer deadline(kPatienceMs); !deadline.hasExpired(); QThread::msleep(kPollMs))
        if (Sight sight = Look(); condition(sight))
            return sight;
    Screenshot("failure");
    throw std::runtime_error("Waited in vain for " + what.toStdString() + "; see failure.png");
}

Sight Operator::AwaitWindow(const QString& titleStart) {
    return Await(titleStart, [&](const Sight& sight) { return sight.Title.startsWith(titleStart); });
}

Thing Operator::Await(const QString& name) {
    // Seen twice in the same place, since the window manager may still be placing the window.
    Thing last;
    Await(name, [&](const Sight& sight) {
        const Thing* thing = sight.Find(name);
        // A look without the thing stores a disabled, empty Thing, so the comparison starts
        // afresh. With x at 10, 30 and 30 in three looks, the third one passes.
        const Thing before = std::exchange(last, thing ? *thing : Thing());
        return last.Enabled && last.Area == before.Area;
    });
    return last;
}

void Operator::AwaitText(const QString& name, const QString& text) {
    Await(name + " to show " + text, [&](const Sight& sight) {
        const Thing* thing = sight.Find(name);
        return thing && thing->Text == text;
    });
}

QPoint Operator::Reach(const QString& name) {
    constexpr int kMostWheelSteps = 50, kFrameWidth = 3;
    for (int step = 0; step < kMostWheelSteps; ++step) {
        const Thing thing = Await(name);
        const Sight sight = Look();
        // The thing's full name starts with the name of its view, as in "groupGrid/1,2". Names
        // such as "menu/退出" lead to no view unless one is called that, and are then clicked where
        // they are.
        const Thing* view = thing.Name.contains('/') ? sight.Find(thing.Name.section('/', 0, 0)) : nullptr;
        const QPoint middle = thing.Area.center();
        // The middle must lie inside the view, clear of its frame. A view from y = 100 to 299
        // takes points from 103 to 296; a middle at 310 needs the wheel turned down.
        if (!view || view->Area.adjusted(0, kFrameWidth, 0, -kFrameWidth).contains(middle))
            return middle;
        Mouse(view->Area.center(), {"click", middle.y() < view->Area.center().y() ? kWheelUp : kWheelDown});
        // Without this wait the next round could measure the old place and scroll too far. If the
        // thing does not move at all, Await() gives up and throws.
        Await("the view to scroll",
              [&](const Sight& next) { return next.Find(name) && next.Find(name)->Area != thing.Area; });
    }
    throw std::runtime_error("Cannot scroll to " + name.toStdString());
}

void Operator::Mouse(QPoint point, const QStringList& commands) {
    // One xdotool run moves and then acts, so the commands apply at the new place. With no
    // commands it only moves.
    Screen.Input(QStringList{"mousemove", QString::number(point.x()), QString::number(point.y())} + commands);
}

void Operator::Click(const QString& name) {
    Mouse(Reach(name), {"click", kLeftButton});
}

void Operator::RightClick(const QString& name) {
    Mouse(Reach(name), {"click", kRightButton});
}

void Operator::DragInVideo(QPoint from, QPoint to) {
    const QRect display = Await("videoDisplay").Area;
    // One factor serves both axes, so the display must keep the 4:3 shape of the video. Shown 960
    // wide, the factor is 1.5 and (20, 100) lands 30 right of and 150 below the corner.
    const auto onScreen = [&](QPoint point) { return display.topLeft() + point * (display.width() / 640.0); };
    Mouse(onScreen(from), {"mousedown", kLeftButton});
    // The button stays down between the runs; this stop gives the program a move in the middle of
    // the drag.
    Mouse(onScreen((from + to) / 2), {});
    Mouse(onScreen(to), {"mouseup", kLeftButton});
}

void Operator::Fill(const QString& name, const QString& text) {
    Click(name);
    // Keys go to whatever has the focus, so typing must wait. The comparison is exact: the name
    // must be the widget's full object name, not the end of a path.
    Await(name + " to take the keyboard", [&](const Sight& sight) { return sight.Focus == name; });
    Screen.Input({"key", "ctrl+a", "type", text});
    Await(name + " to show " + text, [&](const Sight& sight) { return HasText(sight, text); });
}

void Operator::EditCell(const QString& name, const QString& text) {
    Click(name);
    Key("F2");
    // F2 opens an editor in the cell, and Fill() waits for it to appear and take the focus before
    // it types.
    Fill("cellEditor", text);
    Key("Return");
    AwaitText(name, text);
}

void Operator::Close(const QString& button) {
    Await(button);
    // Read after the wait, so that it is the title of the window that holds the button. A changed
    // title or a missing button counts as closed, which also covers two windows of the same title.
    const QString title = Look().Title;
    Click(button);
    Await(title + " to close", [&](const Sight& sight) { return sight.Title != title || !sight.Find(button); });
}

void Operator::Answer(const QString& words, const QString& button) {
    Await(words, [&](const Sight& sight) { return HasText(sight, words) && sight.Find(button); });
    Click(button);
}

void Operator::DismissNotices() {
    // A notice comes from the event loop, so it is up by the second look.
    Look();
    // Things is empty while no window is in front, so this waits for one before deciding whether a
    // notice is there.
    if (Await("a window", [](const Sight& sight) { return !sight.Things.empty(); }).Find("okButton"))
        Close();
}

void Operator::ChooseFile(const QString& path) {
    Fill("fileNameEdit", path);
    Key("Return");
}

int Operator::AwaitExit() {
    // waitForFinished() returns false for a process that has already ended, hence the check of the
    // state first.
    if (Program.state() != QProcess::NotRunning && !Program.waitForFinished(kPatienceMs))
        throw std::runtime_error("The program did not end");
    return Program.exitStatus() == QProcess::NormalExit ? Program.exitCode() : -1;
}

void Operator::Kill() {
    // The program gets no chance to save or clean up, which the crash tests rely on. The
    // destructor calls this too, and after a normal exit it does nothing.
    Program.kill();
    Program.waitForFinished(kPatienceMs);
}
