#pragma once

#include <QToolButton>

/// The picture buttons above the video.
struct PlayToolbar {
    PlayToolbar();

    /// Greys the pictures of the buttons that have nothing to do in that state.
    void ShowPlaying(bool playing) const;

    QToolButton* Play;
    QToolButton* Stop;
    QToolButton* StartTest;
    QToolButton* StopTest;
    QToolButton* Zones;
    QToolButton* Resample;
    QToolButton* Swap;
    QToolButton* Copy;
    /// Holds the buttons, and belongs to the layout that it is put into.
    QWidget* Row;
};
