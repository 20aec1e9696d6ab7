#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QTimer>

#include "model/platform/settings.h"
#include "video/camera_manager.h"
#include "video/tembrol.h"

/// Plays a camera or an AVI file frame by frame, and keeps the source's clock.
///
/// Whoever takes the frames must run no event loop meanwhile; then no tick begins inside another.
class Playback : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// The rate at which a camera is read, whatever it delivers.
    static constexpr int kCameraRate = 15;

    explicit Playback(QObject* parent = nullptr);

    /// Camera frames are timed by the machine's steady clock unless another is given.
    void SetClock(Clock clock) { Now = std::move(clock); }

    // Both stop what plays, and start the clock at 0. When they fail the operator is told.
    bool OpenCameraSource(CCameraManager& camera);
    /// Refuses a file of another size than the platform's: the zones would not fit it.
    bool OpenVideoFileSource(const QString& path, cv::Size platformSize);
    void StopSource();

    bool IsPlaying() const { return Camera || File; }
    VideoSource GetSource() const { return File ? VideoSource::File : VideoSource::Camera; }
    /// Empty for a camera.
    const QString& GetFilePath() const { return FilePath; }
    cv::Size GetFrameSize() const { return FrameSize; }
    int GetFrameRate() const { return FrameRate; }
    /// Seconds on the source's clock: the time of the frame that is being handed out, or else of the next one.
    double GetElapsed() const { return Elapsed; }

    /// One tick of the timer: hands out the next frame, or stops at the end of the source.
    void OnTimer();
    /// A frame outside the ticks: the camera's latest picture, or the file's next frame, which no tick gets then.
    /// Empty when there is none.
    cv::Mat TakeFrame();

signals:
    /// The frame (BGR) is the receiver's to draw on until it returns.
    void FrameReady(cv::Mat& frame);
    /// The file is over or the camera is gone, and the source has stopped.
    void SourceEnded();

private:
    void Begin(cv::Size size, int rate);
    bool ReadFileFrame(cv::Mat& frame);
    void AdvanceClock();

    QTimer* Timer;
    Clock Now = std::chrono::steady_clock::now;

    CCameraManager* Camera = nullptr;
    std::chrono::steady_clock::time_point StartClock;
    std::optional<CTembrol> File;
    QString FilePath;
    int FramesRead = 0;

    cv::Mat Frame;
    cv::Size FrameSize;
    int FrameRate = 0;
    double Elapsed = 0;
};
