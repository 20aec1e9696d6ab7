#pragma once

#include "controls/video/video_display_window.h"

/// Holds the video display in its middle, as large as there is room for.
class VideoArea : public QWidget {
    Q_OBJECT

public:
    VideoArea();

    CMyVideoDisplayWindow& GetDisplay() const { return *Display; }

signals:
    /// The display has a new size, and has dropped its selection.
    void DisplayResized();

protected:
    void resizeEvent(QResizeEvent*) override { UpdateDisplaySize(); }

private:
    void UpdateDisplaySize();

    CMyVideoDisplayWindow* Display;
};
