#pragma once

#include <future>
#include <memory>
#include <thread>

#include "video/camera_device.h"

/// The V4L2 cameras. A thread reads the open one, so that the newest frame is always at hand, and hands each frame to
/// the queue of the page that runs tests on it.
class CCameraCapture : public CameraDevice {
public:
    ~CCameraCapture() override { CCameraCapture::Close(); }

    QStringList ListCameraNames() override;
    bool OpenCamera(int index, cv::Size size, std::shared_ptr<FrameQueue> frames) override;
    std::optional<CameraFrame> QueryFrame() override;
    void Close() override;

private:
    struct Stream;

    std::shared_ptr<Stream> Open;  ///< Shared with the reader, which a stuck driver can keep alive after `Close`.
    std::thread Reader;
    std::future<void> ReaderDone;
};
