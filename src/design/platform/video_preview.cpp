/*
 * Opens a camera or video file and, while the preview is shown, takes a frame at each timer tick,
 * marks the animals on it unless tests are running, and hands it to the display. A source is
 * accepted only if its size equals the platform's, and it replaces the present one only after that
 * check. The timer needs both a source and a shown preview, so changes to either go through
 * UpdateTimer.
 */
#include "design/platform/video_preview.h"

#include "base/notice.h"
#include "model/analysis/track_pass.h"
#include "video/frame_marks.h"
#include "video/test_run_map.h"
#include "workspace/workspace.h"

namespace {

constexpr int kCameraFrameRate = 20;
/// From the body centre to the label, in pixels.
const cv::Point kLabelOffset(5, 5);

}  // namespace

VideoPreview::VideoPreview(Workspace& workspace, CMyVideoDisplayWindow& display) : Work(workspace), Display(display) {
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &VideoPreview::OnTimer);
}

// Stopping first means that a failed Replace leaves nothing playing, whereas Replace called alone
// keeps the present source.
void VideoPreview::Open(const SourceChoice& source) {
    StopVideo();
    Replace(source);
}

bool VideoPreview::Replace(const SourceChoice& source) {
    if (!(source.Kind == VideoSource::File ? OpenVideoFileSource(source.Path) : OpenCameraSource(source.CameraIndex)))
        return false;
    Work.AnimalDetector->SetVideoSize(Work.CurrentPlatform->VideoWidth, Work.CurrentPlatform->VideoHeight);
    // The window length depends on the frame rate, and positions from the previous source mean
    // nothing in this one.
    Stillness = StillWatch(FrameRate);
    UpdateTimer();
    return true;
}

bool VideoPreview::OpenCameraSource(int index) {
    // The manager holds one camera, so one that plays gives way, and comes back if the other does not open.
    if (!CheckSize(Work.CameraManager.GetFrameSize()))
        return false;
    // CameraIndex changes only once the new camera has opened, so on failure it still names the
    // one to reopen.
    const bool cameraPlays = Source == VideoSource::Camera;
    if (cameraPlays)
        Work.CameraManager.MarkClosed();
    if (!Work.CameraManager.Open(index)) {
        Notify("打开摄像机失败", "打开摄像机");
        if (cameraPlays)
            Work.CameraManager.Open(CameraIndex);
        return false;
    }
    Reader.reset();
    Source = VideoSource::Camera;
    CameraIndex = index;
    FrameRate = kCameraFrameRate;
    return true;
}

bool VideoPreview::OpenVideoFileSource(const QString& path) {
    // Beside the present source, which stops only once this one is known to play.
    auto reader = std::make_unique<CTembrol>(path);
    if (!reader->StratCapture()) {
        const QString& refusal = reader->GetRefusal();
        Notify("打开视频失败" + (refusal.isEmpty() ? QString() : ":" + refusal), "打开视频");
        return false;
    }
    if (!CheckSize({reader->GetVideoWidth(), reader->GetVideoHeight()}))
        return false;
    StopVideo();
    Reader = std::move(reader);
    Source = VideoSource::File;
    FrameRate = Reader->GetFrameRate();
    return true;
}

bool VideoPreview::CheckSize(cv::Size size) const {
    if (size == cv::Size(Work.CurrentPlatform->VideoWidth, Work.CurrentPlatform->VideoHeight))
        return true;
    Notify("该视频与平台视频源分辨率不一致", "打开视频");
    return false;
}

void VideoPreview::StopVideo() {
    if (Source == VideoSource::Camera)
        Work.CameraManager.MarkClosed();
    Source.reset();
    Reader.reset();
    UpdateTimer();
    Display.ClearFrame();
}

bool VideoPreview::IsOpen() const {
    return Source == VideoSource::File || (Source == VideoSource::Camera && Work.CameraManager.IsOpened());
}

void VideoPreview::SetShown(bool shown) {
    Shown = shown;
    UpdateTimer();
}

void VideoPreview::UpdateTimer() {
    // The division drops fractions: 20 frames a second give 50 ms, and 30 give 33 ms rather than
    // 33.3.
    if (Source && Shown)
        Timer.start(1000 / FrameRate);
    else
        Timer.stop();
}

cv::Mat VideoPreview::TakePlainFrame() {
    if (!Source || !GrabFrame())
        return {};
    Display.ShowFrame(Frame);
    // The clone keeps later grabs and marks, which reuse Frame, out of the caller's picture.
    return Frame.clone();
}

void VideoPreview::OnTimer() {
    if (!GrabFrame()) {
        // The last picture of a lost camera would pass for a motionless animal.
        if (!IsOpen())
            StopVideo();
        return;
    }
    // The detector follows each animal from frame to frame, so running tests must have it to themselves.
    if (!Work.AnalysisRunning)
        PreviewDetect();
    Display.ShowFrame(Frame);
}

bool VideoPreview::GrabFrame() {
    if (Source == VideoSource::Camera)
        return Work.CameraManager.GrabFrame(Frame);
    if (Reader->GrabFrame(Frame))
        return true;
    // The file has ended and starts over, so positions and verdicts from its last frames are
    // dropped.
    Stillness = StillWatch(FrameRate);
    return Reader->reStartCapture() && Reader->GrabFrame(Frame);
}

void VideoPreview::PreviewDetect() {
    const CPlatform& platform = *Work.CurrentPlatform;
    std::vector<BQ_MouseTarget> targets(platform.GetChannelCount());
    // The vector offers one slot per channel and is then cut to the number of animals returned.
    targets.resize(Work.AnimalDetector->Brenquist(Frame, targets));
    for (const BQ_MouseTarget& target : targets) {
        const int channel = CTestRunMap::FindChannelAt(platform, target.Body.x, target.Body.y);
        if (channel < 0)
            continue;
        MarkTarget(Frame, target);
        if (Stillness.Update(channel, target.Body, StillThresholdOf(platform, *platform.GetChannelAt(channel))))
            DrawLabel(Frame, "静止", target.Body + kLabelOffset);
    }
    // Counted once a frame, not once an animal, so all channels share the same window.
    Stillness.EndFrame();
}
