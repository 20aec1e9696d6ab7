#pragma once

#include <mutex>

#include "video/camera_device.h"

/// A camera that does what the test sets in its members.
class ScriptedCamera : public CameraDevice {
public:
    QStringList ListCameraNames() override { return Names; }

    bool OpenCamera(int index, cv::Size, std::shared_ptr<FrameQueue> frames) override {
        ++OpenCount;
        OpenIndex = Broken ? -1 : index;
        Frames = std::move(frames);
        return !Broken;
    }

    std::optional<CameraFrame> QueryFrame() override {
        const std::lock_guard lock(FrameLock);
        if (Broken || OpenIndex < 0)
            return std::nullopt;
        return CameraFrame{Frame, Silence};
    }

    void Close() override { OpenIndex = -1; }

    /// As its reader thread would, from any thread: the frame that has just arrived.
    void Deliver(const cv::Mat& frame, FrameQueue::Clock::time_point arrival) {
        {
            const std::lock_guard lock(FrameLock);
            Frame = frame;
        }
        if (OpenIndex >= 0 && !Broken)
            Frames->Offer(frame, arrival);
    }

    QStringList Names{"测试摄像机"};
    cv::Mat Frame;                         ///< What it sees; empty for nothing yet.
    std::chrono::milliseconds Silence{0};  ///< How long ago that frame arrived.
    bool Broken = false;                   ///< It neither opens nor delivers.

    int OpenIndex = -1;
    int OpenCount = 0;

private:
    std::mutex FrameLock;  ///< For `Frame`, while frames are delivered from another thread.
    std::shared_ptr<FrameQueue> Frames;
};
