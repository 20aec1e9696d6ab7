#pragma once

#include <QString>

#include <opencv2/core/mat.hpp>

#include "detection/mouse_target.h"

// Drawing into BGR frames. What falls outside the frame is cut off.

/// Writes a line of text, legible on light and dark floors, with its top left corner at `position`.
void DrawLabel(cv::Mat& frame, const QString& text, cv::Point position);

/// Marks a detection: a green box, a yellow dot on the body centre and, when it has one, a red dot on the head.
void MarkTarget(cv::Mat& frame, const BQ_MouseTarget& target);
