#pragma once

#include <memory>

#include "video/camera_device.h"

/// The program's one camera source. It hands out frames of a fixed size, and never waits for the device: the newest,
/// for a preview, and, while a page runs tests on the camera, every frame in order with its arrival time.
///
/// A camera that fails, or is silent for two seconds, is closed, so that its last frame is not tracked as a
/// motionless animal. It can then be opened again.
class CCameraManager {
public:
    /// Works on the machine's cameras unless it is given another device.
    CCameraManager(int width, int height, std::unique_ptr<CameraDevice> device = nullptr);

    cv::Size GetFrameSize() const { return Size; }
    QStringList ListCameraNames() { return Device->ListCameraNames(); }

    /// False when there is no such camera, it does not start, or it is the one that is open already.
    bool Open(int index);
    /// Whether a camera is open and still works.
    bool IsOpened() { return Refresh(); }
    /// Hands out no more frames, but keeps the device running so that opening it again is quick.
    void MarkClosed() { Opened = false; }
    /// Closes the camera and lets go of the device.
    void Shutdown();

    /// Copies the newest frame (BGR) into `frame`, which is the caller's to draw on. False while closed, and before
    /// the camera's first frame.
    bool GrabFrame(cv::Mat& frame);

    /// From now on keeps the frames that arrive from `from`, at most one a `period` on average, for TakeFrames.
    void StartQueue(FrameQueue::Clock::duration period, FrameQueue::Clock::time_point from);
    void StopQueue() { Queue->Stop(); }
    /// The frames kept since the last call, oldest first. False once the camera is closed, after the frames that
    /// came before.
    bool TakeFrames(std::vector<FrameQueue::Frame>& frames);

private:
    /// Takes over the device's newest frame, or closes a camera that no longer works. Returns `Opened`.
    bool Refresh();

    cv::Size Size;
    std::unique_ptr<CameraDevice> Device;
    /// Shared with the device's reader, which a stuck driver can keep alive after the device is closed.
    std::shared_ptr<FrameQueue> Queue = std::make_shared<FrameQueue>();
    cv::Mat Newest;  ///< As the device delivered it.
    int CurrentIndex = -1;
    bool Opened = false;
};
