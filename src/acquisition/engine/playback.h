#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include <QTimer>

#include "model/platform/settings.h"
#include "video/camera_manager.h"
#include "video/tembrol.h"

/// Plays a camera or an AVI file frame by frame, and keeps the source's clock.
///
/// A file gives one frame a tick. A camera gives, at each tick, every frame that its reader has kept since the last,
/// each timed by its arrival: a tick that comes late, because the window's thread was busy, loses none.
///
/// Whoever takes the frames must run no event loop meanwhile; then no tick begins inside another.
class Playback : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// The rate at which a camera is read, whatever it delivers.
    static constexpr int kCameraRate = 15;
    /// The longest time between two camera frames that is no hole: a camera that falls silent for longer, or frames
    /// that a full backlog left out, are reported.
    static constexpr std::chrono::milliseconds kLongestGap{500};

    explicit Playback(QObject* parent = nullptr);

    /// Camera frames are timed by the machine's steady clock unless another is given.
    void SetClock(Clock clock) { Now = std::move(clock); }
    /// The present moment on that clock.
    std::chrono::steady_clock::time_point GetNow() const { return Now(); }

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
    /// Seconds on the source's clock: the time of the frame that is being handed out. Between frames a file's clock
    /// stands at its next frame, and a camera's runs on, ahead of frames that are yet to be handed out.
    double GetElapsed() const;
    /// The source's clock at a moment of this clock's, such as when a key went down. A camera's time is the time since
    /// it opened, on which its frames are timed as they arrive. A file's time passes only with its frames: it is the
    /// time of the frame on the screen then, running on for at most one frame period, so that a wait of the window's
    /// thread, in which no frame is shown, adds no time.
    double GetTimeAt(std::chrono::steady_clock::time_point moment) const;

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
    /// The camera gave no frame between these two times, though it went on: its frames of that time are lost. Comes
    /// before the frame at `to`.
    void FramesMissed(double from, double to);

private:
    void Begin(cv::Size size, int rate);
    bool ReadFileFrame(cv::Mat& frame);
    void HandOutCameraFrames();
    void AdvanceClock();
    /// Notes that the file's frame of that time is being shown now.
    void NoteShown(double time);

    QTimer* Timer;
    Clock Now = std::chrono::steady_clock::now;

    CCameraManager* Camera = nullptr;
    std::chrono::steady_clock::time_point StartClock;
    std::optional<double> LastCameraFrame;  ///< Its time.
    bool HandingOut = false;
    std::optional<CTembrol> File;
    QString FilePath;
    int FramesRead = 0;
    /// When the file's latest frames were shown, and their times: as far back as a key may be handed over late.
    std::deque<std::pair<std::chrono::steady_clock::time_point, double>> Shown;

    cv::Mat Frame;
    cv::Size FrameSize;
    int FrameRate = 0;
    double Elapsed = 0;
};
