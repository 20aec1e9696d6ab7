#pragma once

#include "video/camera_device.h"

/// A camera that does what the test sets in its members.
class ScriptedCamera : public CameraDevice {
public:
    QStringList ListCameraNames() override { return Names; }

    bool OpenCamera(int index, cv::Size) override {
        ++OpenCount;
        OpenIndex = Broken ? -1 : index;
        return !Broken;
    }

    std::optional<CameraFrame> QueryFrame() override {
        if (Broken || OpenIndex < 0)
            return std::nullopt;
        return CameraFrame{Frame, Silence};
    }

    void Close() override { OpenIndex = -1; }

    QStringList Names{"测试摄像机"};
    cv::Mat Frame;                         ///< What it sees; empty for nothing yet.
    std::chrono::milliseconds Silence{0};  ///< How long ago that frame arrived.
    bool Broken = false;                   ///< It neither opens nor delivers.

    int OpenIndex = -1;
    int OpenCount = 0;
};
