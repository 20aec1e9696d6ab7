/*
 * Polls the device for its newest picture and scales it to the fixed size. Nothing is watched in
 * the background here: Open, GrabFrame and TakeFrames each call Refresh, which shuts down a failed
 * or silent camera. CurrentIndex tells which device runs and Opened whether its frames are handed
 * out; after MarkClosed only the first still holds.
 */
#include "video/camera_manager.h"

#include <opencv2/imgproc.hpp>

#include "video/camera_capture.h"

namespace {

constexpr std::chrono::seconds kLongestSilence{2};

}  // namespace

CCameraManager::CCameraManager(int width, int height, std::unique_ptr<CameraDevice> device)
    : Size(width, height), Device(device ? std::move(device) : std::make_unique<CCameraCapture>()) {}

bool CCameraManager::Open(int index) {
    if (index < 0 || index >= Device->ListCameraNames().size())
        return false;
    // Must come before the comparison: if the camera has died, this resets CurrentIndex to -1, so
    // the same index is started afresh below.
    const bool wasOpened = Refresh();
    if (index == CurrentIndex && wasOpened)
        return false;
    if (index != CurrentIndex) {
        Shutdown();
        if (!Device->OpenCamera(index, Size, Queue))
            return false;
        CurrentIndex = index;
    }
    Opened = true;
    return true;
}

void CCameraManager::Shutdown() {
    Device->Close();
    Newest.release();
    CurrentIndex = -1;
    Opened = false;
}

bool CCameraManager::GrabFrame(cv::Mat& frame) {
    if (!Refresh() || Newest.empty())
        return false;
    cv::resize(Newest, frame, Size, 0, 0, cv::INTER_AREA);
    return true;
}

void CCameraManager::StartQueue(FrameQueue::Clock::duration period, FrameQueue::Clock::time_point from) {
    Queue->Start(Size, period, from);
}

bool CCameraManager::TakeFrames(std::vector<FrameQueue::Frame>& frames) {
    frames = Queue->Take();
    return Refresh();
}

bool CCameraManager::Refresh() {
    if (CurrentIndex < 0)
        return false;
    // Polled even after MarkClosed, so a camera kept running unseen is also shut down once it
    // fails.
    const std::optional<CameraFrame> frame = Device->QueryFrame();
    if (frame && frame->Age < kLongestSilence)
        Newest = frame->Image;
    else
        Shutdown();
    return Opened;
}
