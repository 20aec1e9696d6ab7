#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QStringList>

#include <opencv2/core/mat.hpp>

#include "video/frame_queue.h"

/// What a working camera has delivered so far.
struct CameraFrame {
    /// The newest picture (BGR, any size), never written to again; empty before the first.
    cv::Mat Image;
    /// The time since it arrived, or since the camera was opened.
    std::chrono::milliseconds Age{0};
};

/// The machine's cameras, of which one can be open.
class CameraDevice {
public:
    virtual ~CameraDevice() = default;

    /// A camera's index is its place in this list.
    virtual QStringList ListCameraNames() = 0;
    /// Closes the open camera and opens this one, asking it for frames of `size`. Its reader offers every good frame to
    /// `frames`, as it arrives.
    virtual bool OpenCamera(int index, cv::Size size, std::shared_ptr<FrameQueue> frames) = 0;
    /// Returns at once; with nothing when no camera is open or it has failed.
    virtual std::optional<CameraFrame> QueryFrame() = 0;
    virtual void Close() = 0;
};
