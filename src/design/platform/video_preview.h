#pragma once

#include <memory>

#include <QTimer>

#include "controls/video/video_display_window.h"
#include "design/panels/panel_messages.h"
#include "design/platform/still_watch.h"
#include "video/tembrol.h"

class Workspace;

/// Plays the platform's video source in the display, with the animals marked. A file plays in a loop.
///
/// It is also what opens the camera for the acquisition page, and that stays open while the preview is hidden.
class VideoPreview : public QObject {
    Q_OBJECT

public:
    VideoPreview(Workspace& workspace, CMyVideoDisplayWindow& display);

    /// Stops the present source and plays this one. If it cannot, the operator is told. Needs a current platform.
    void Open(const SourceChoice& source);
    /// Plays this source in place of the present one. If it cannot, the operator is told, the present one plays on,
    /// and the result is false.
    bool Replace(const SourceChoice& source);
    void StopVideo();
    bool IsOpen() const;

    /// Frames are taken only while the page is shown.
    void SetShown(bool shown);

    /// The source's next frame without any marks; empty when none comes.
    cv::Mat TakePlainFrame();

private:
    bool OpenCameraSource(int index);
    bool OpenVideoFileSource(const QString& path);
    bool CheckSize(cv::Size size) const;
    void UpdateTimer();

    void OnTimer();
    bool GrabFrame();
    void PreviewDetect();

    Workspace& Work;
    CMyVideoDisplayWindow& Display;
    QTimer Timer;
    bool Shown = false;

    std::optional<VideoSource> Source;  ///< Nothing while none is open.
    int CameraIndex = -1;               ///< Of the camera source.
    std::unique_ptr<CTembrol> Reader;   ///< Of the file source.
    int FrameRate = 0;
    cv::Mat Frame;  ///< The preview's own copy, on which it may draw.
    StillWatch Stillness;
};
