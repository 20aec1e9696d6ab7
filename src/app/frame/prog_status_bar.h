#pragma once

#include <QStatusBar>
#include <QTimer>

class QLabel;
class QProgressBar;

/// The main frame's status bar: prompts with a progress bar over them, the keyboard locks, the user and a clock.
class CProgStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit CProgStatusBar(const QString& userName);

    /// Shows the bar at a position from 1 to 100, painting it at once because the work that it follows holds up the
    /// event loop. With 0 the bar goes, after staying long enough to be seen.
    void SetProgress(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* AddPane(const QString& name, const QString& widestText);
    void UpdatePanes();

    QLabel* CapsPane;
    QLabel* NumPane;
    QLabel* ClockPane;
    QProgressBar* Progress;
    QTimer PaneTimer;
    QTimer HideTimer;
};
