#include "design/platform/video_area.h"

#include <algorithm>

#include "controls/look/look.h"
#include "controls/look/page_parts.h"

namespace {

/// The display grows by quarters of 640 × 480, so a small screen shows the video pixel for pixel.
constexpr QSize kSizeStep(160, 120);
constexpr int kLeastSteps = 2;

}  // namespace

VideoArea::VideoArea() : Display(new CMyVideoDisplayWindow(this)) {
    setObjectName("videoArea");
    setMinimumSize(kSizeStep * kLeastSteps);
    FillBackground(this, VideoAreaBrush());
}

void VideoArea::UpdateDisplaySize() {
    const QSize fitting = kSizeStep * std::min(width() / kSizeStep.width(), height() / kSizeStep.height());
    Display->move((width() - fitting.width()) / 2, (height() - fitting.height()) / 2);
    if (fitting != Display->size()) {
        Display->SetDisplaySize(fitting.width(), fitting.height());
        emit DisplayResized();
    }
}
