#pragma once

#include <functional>
#include <vector>

#include <QRect>

#include "road/desktop.h"

/// A control, menu entry ("menu/退出"), tab ("tab/数据管理"), tree item ("tree/root/child") or cell ("grid/2,5").
struct Thing {
    QString Name;
    QString Text;
    bool Enabled = false;
    QRect Area;  ///< On the screen.
};

/// What the front window shows.
struct Sight {
    QString Title;
    QString Focus;
    std::vector<Thing> Things;

    /// The first thing whose name is this or ends in "/" and this; null when there is none.
    const Thing* Find(const QString& name) const;
};

/// Starts the real program and works it with mouse and keys. Every step waits until what it needs is on the screen,
/// and throws when that never comes.
class Operator {
public:
    Operator(const Desktop& desktop, const QString& program, QString screenshotFolder);
    ~Operator() { Kill(); }

    Sight Await(const QString& what, const std::function<bool(const Sight&)>& condition);
    Sight AwaitWindow(const QString& titleStart);
    /// Waits until the thing can be used.
    Thing Await(const QString& name);
    void AwaitText(const QString& name, const QString& text);
    void Screenshot(const QString& name) { Look(ScreenshotFolder + '/' + name + ".png"); }

    void Click(const QString& name);
    void RightClick(const QString& name);
    /// Between two points of the 640 × 480 video, at whatever size it is shown.
    void DragInVideo(QPoint from, QPoint to);
    /// Types ASCII text over what a field or a cell holds.
    void Fill(const QString& name, const QString& text);
    void EditCell(const QString& name, const QString& text);
    /// xdotool's key, keydown or keyup.
    void Key(const QString& key, const QString& action = "key") { Screen.Input({action, key}); }

    /// Clicks a button that closes its window.
    void Close(const QString& button = "okButton");
    /// Waits for the message box whose text has these words, and closes it.
    void Answer(const QString& words, const QString& button = "okButton");
    /// Closes the message box in front, if there is one.
    void DismissNotices();
    /// In the file dialog.
    void ChooseFile(const QString& path);

    /// The program's exit code.
    int AwaitExit();
    void Kill();

private:
    Sight Look(const QString& screenshotPath = {});
    /// Where to click the thing, after scrolling it into view.
    QPoint Reach(const QString& name);
    void Mouse(QPoint point, const QStringList& commands);

    const Desktop& Screen;
    QString ScreenshotFolder;
    QProcess Program;
};
