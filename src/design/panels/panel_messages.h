#pragma once

#include <QString>

#include "model/platform/settings.h"

// The arguments of the messages that the panels send.

/// A camera or a video file.
struct SourceChoice {
    VideoSource Kind = VideoSource::Camera;
    int CameraIndex = 0;
    QString Path;
};

/// The two ends of the grey range in which the animal is looked for.
enum class Threshold { High, Low };

enum class TestParameter { StartDelay, EndDelay };
