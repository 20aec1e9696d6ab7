#include "acquisition/engine/playback.h"

#include <algorithm>

#include "base/notice.h"

namespace {

/// Longer than any wait of the window's thread that keeps the test going: the frames of a longer one are lost.
constexpr std::chrono::minutes kShownHistory{1};

}  // namespace

Playback::Playback(QObject* parent) : QObject(parent), Timer(new QTimer(this)) {
    Timer->setObjectName("frameTimer");
    // A coarse timer may be off by a twentieth of its period, which would show in every speed.
    Timer->setTimerType(Qt::PreciseTimer);
    connect(Timer, &QTimer::timeout, this, &Playback::OnTimer);
}

bool Playback::OpenCameraSource(CCameraManager& camera) {
    StopSource();
    if (!camera.IsOpened()) {
        Notify("打开摄像机失败", "打开摄像机");
        return false;
    }
    Camera = &camera;
    StartClock = Now();
    LastCameraFrame.reset();
    Begin(camera.GetFrameSize(), kCameraRate);
    // Exactly the rate that the trials and their recordings are stamped with, which a whole number of milliseconds
    // is not: 66 ms would keep 15.15 frames a second.
    camera.StartQueue(std::chrono::nanoseconds(std::chrono::seconds(1)) / kCameraRate, StartClock);
    return true;
}

bool Playback::OpenVideoFileSource(const QString& path, cv::Size platformSize) {
    StopSource();
    File.emplace(path);
    const bool opened = File->StratCapture();
    if (!opened || cv::Size(File->GetVideoWidth(), File->GetVideoHeight()) != platformSize) {
        const QString refusal = File->GetRefusal();
        File.reset();
        Notify(opened ? "该视频与平台视频源分辨率不一致" : "打开视频失败" + (refusal.isEmpty() ? "" : ":" + refusal),
               "打开视频");
        return false;
    }
    FilePath = path;
    FramesRead = 0;
    Begin(platformSize, File->GetFrameRate());
    return true;
}

void Playback::Begin(cv::Size size, int rate) {
    FrameSize = size;
    FrameRate = rate;
    Elapsed = 0;
    Shown.clear();
    Timer->start(std::chrono::milliseconds(1000 / rate));
}

void Playback::StopSource() {
    Timer->stop();
    if (Camera)
        Camera->StopQueue();
    Camera = nullptr;
    File.reset();
    FilePath.clear();
}

void Playback::OnTimer() {
    if (Camera)
        return HandOutCameraFrames();
    if (!File)
        return;
    if (ReadFileFrame(Frame)) {
        NoteShown(Elapsed);
        emit FrameReady(Frame);
        AdvanceClock();
    } else {
        StopSource();
        emit SourceEnded();
    }
}

void Playback::HandOutCameraFrames() {
    std::vector<FrameQueue::Frame> frames;
    const bool working = Camera->TakeFrames(frames);
    for (FrameQueue::Frame& frame : frames) {
        const double time = std::chrono::duration<double>(frame.Arrival - StartClock).count();
        const double gap = time - LastCameraFrame.value_or(time);
        if (LastCameraFrame && (frame.AfterLoss || gap > std::chrono::duration<double>(kLongestGap).count()))
            emit FramesMissed(*LastCameraFrame, time);
        LastCameraFrame = Elapsed = time;
        HandingOut = true;
        emit FrameReady(frame.Image);
        HandingOut = false;
        if (!IsPlaying())
            return;
    }
    if (!working) {
        StopSource();
        emit SourceEnded();
    }
}

double Playback::GetElapsed() const {
    return Camera && !HandingOut ? std::chrono::duration<double>(Now() - StartClock).count() : Elapsed;
}

double Playback::GetTimeAt(std::chrono::steady_clock::time_point moment) const {
    if (Camera)
        return std::chrono::duration<double>(moment - StartClock).count();
    if (Shown.empty())
        return Elapsed;
    // The last frame shown by then; a moment older than all that are kept has the oldest.
    const auto after = std::ranges::upper_bound(Shown, moment, {}, &decltype(Shown)::value_type::first);
    const auto& [shownAt, time] = after == Shown.begin() ? *after : *std::prev(after);
    const double since = std::chrono::duration<double>(moment - shownAt).count();
    return time + std::clamp(since, 0.0, 1.0 / FrameRate);
}

void Playback::NoteShown(double time) {
    const std::chrono::steady_clock::time_point now = Now();
    while (!Shown.empty() && Shown.front().first < now - kShownHistory)
        Shown.pop_front();
    Shown.emplace_back(now, time);
}

cv::Mat Playback::TakeFrame() {
    cv::Mat frame;
    if (File && ReadFileFrame(frame)) {
        NoteShown(Elapsed);
        AdvanceClock();
        return frame;
    }
    return Camera && Camera->GrabFrame(frame) ? frame : cv::Mat();
}

bool Playback::ReadFileFrame(cv::Mat& frame) {
    if (!File->GrabFrame(frame))
        return false;
    ++FramesRead;
    return true;
}

void Playback::AdvanceClock() {
    // Counting frames, where adding up their periods would add up the rounding too. The time stays a double: as a
    // float, the difference of two frames' times could miss the exact time between them.
    Elapsed = static_cast<double>(FramesRead) / FrameRate;
}
