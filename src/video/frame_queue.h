#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include <opencv2/core/mat.hpp>

/// The frames of a camera that the acquisition page runs its tests on, each with the time it arrived. The camera's
/// reader thread offers every frame it gets; the window's thread takes all that are kept whenever it is free, so that
/// a wait on that thread (a store, a slow disk, another reader of the database) costs no frame.
///
/// Only frames that the page would take are kept: at most one in each `period` on average, which is every frame of a
/// camera that is no faster. A faster camera keeps its timing: the frames that are kept are those after each period.
class FrameQueue {
public:
    using Clock = std::chrono::steady_clock;

    /// How long a stretch of frames is kept for a taker that is held up. Past it, new frames are left out, each costing
    /// 0.9 MB at 640 × 480, until the taker comes back.
    static constexpr std::chrono::seconds kLongestBacklog{10};

    struct Frame {
        cv::Mat Image;  ///< BGR, of the size the queue was started with; the taker's.
        Clock::time_point Arrival;
        /// Frames were left out just before this one, because the backlog was full.
        bool AfterLoss = false;
    };

    /// Forgets what was kept, and from now on keeps the frames that arrive from `from`, turned to `size`.
    void Start(cv::Size size, Clock::duration period, Clock::time_point from);
    /// Keeps nothing any more.
    void Stop();

    /// From the reader: one good frame, of any size, which stays the reader's.
    void Offer(const cv::Mat& image, Clock::time_point arrival);
    /// Every frame kept since the last call, oldest first.
    std::vector<Frame> Take();

private:
    /// Whether the frame falls where the page would take one. Runs under the lock.
    bool IsDue(Clock::time_point arrival);

    std::mutex Lock;  ///< Guards everything below.
    bool Running = false;
    cv::Size Size;
    Clock::duration Period{};
    Clock::time_point From;
    Clock::time_point LastOffer;
    /// Periods' worth of frames that may still be kept: one a period comes in, one a kept frame goes out.
    double Credit = 0;
    std::deque<Frame> Kept;
    bool Lost = false;  ///< Since the last frame that was kept.
};
