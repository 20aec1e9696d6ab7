#include "video/frame_queue.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace {

/// How many periods' worth of frames may be kept in a row: one ahead, so that a frame that comes early for its period
/// still counts as that period's, and a camera that is no faster than the page loses none to its jitter.
constexpr double kMostCredit = 2;

}  // namespace

void FrameQueue::Start(cv::Size size, Clock::duration period, Clock::time_point from) {
    const std::lock_guard guard(Lock);
    Running = true;
    Size = size;
    Period = period;
    From = LastOffer = from;
    Credit = kMostCredit;
    Kept.clear();
    Lost = false;
}

void FrameQueue::Stop() {
    const std::lock_guard guard(Lock);
    Running = false;
    Kept.clear();
}

void FrameQueue::Offer(const cv::Mat& image, Clock::time_point arrival) {
    const std::lock_guard guard(Lock);
    if (!Running || arrival < From || !IsDue(arrival))
        return;
    if (!Kept.empty() && arrival - Kept.front().Arrival >= kLongestBacklog) {
        Lost = true;
        return;
    }
    Frame& frame = Kept.emplace_back(cv::Mat(), arrival, std::exchange(Lost, false));
    cv::resize(image, frame.Image, Size, 0, 0, cv::INTER_AREA);
}

bool FrameQueue::IsDue(Clock::time_point arrival) {
    const double periods = std::chrono::duration<double>(std::max(arrival - LastOffer, Clock::duration::zero())) /
                           std::chrono::duration<double>(Period);
    LastOffer = arrival;
    Credit = std::min(kMostCredit, Credit + periods);
    if (Credit < 1)
        return false;
    Credit -= 1;
    return true;
}

std::vector<FrameQueue::Frame> FrameQueue::Take() {
    const std::lock_guard guard(Lock);
    std::vector<Frame> frames(std::make_move_iterator(Kept.begin()), std::make_move_iterator(Kept.end()));
    Kept.clear();
    return frames;
}
