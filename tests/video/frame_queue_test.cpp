/*
 * Feeds a frame queue with numbered frames at made-up arrival times, so that no test waits on a
 * real clock. One test offers and takes by turns, for cameras slower and faster than the page, and
 * compares what comes out with what went in. The other lets the taker fall behind, and checks
 * which frames survive and where the loss is marked.
 */
#include "video/frame_queue.h"

#include <cmath>

#include <gmock/gmock.h>

namespace {

using namespace std::chrono_literals;
using Clock = FrameQueue::Clock;

// A little shorter than a fifteenth of a second (66.7 ms), so a camera of 15 a second counts as no
// faster than the page.
constexpr auto kPeriod = 66ms;
constexpr auto kFifteenth = std::chrono::nanoseconds(1s) / 15;
const Clock::time_point kStart = Clock::time_point(1h);

/// A frame that shows its number, so that the one taken can be told from the others.
cv::Mat Numbered(int number) {
    // Greys end at 255, so numbers repeat after 256 frames. Compare only numbers below that, as
    // the tests here do.
    return cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(number % 256));
}

int NumberOf(const FrameQueue::Frame& frame) {
    return frame.Image.at<cv::Vec3b>(0, 0)[0];
}

struct Camera {
    const char* Name;
    Clock::duration Period;
    Clock::duration Jitter;  ///< Every other frame comes this much late.
};

// Lets GoogleTest print a camera's name when a case fails.
void PrintTo(const Camera& camera, std::ostream* stream) {
    *stream << camera.Name;
}

class CameraRate : public testing::TestWithParam<Camera> {};

/// Offers the camera's frames of 20 seconds and takes them after each.
std::vector<FrameQueue::Frame> TakeAll(FrameQueue& queue, const Camera& camera,
                                       std::vector<Clock::time_point>& offered) {
    std::vector<FrameQueue::Frame> taken;
    for (int number = 0; number * camera.Period < 20s; ++number) {
        // Odd frames come late. The jitter has to stay below the period, or a late frame would
        // arrive after its successor and the times would no longer ascend.
        const Clock::time_point arrival = kStart + number * camera.Period + (number % 2) * camera.Jitter;
        offered.push_back(arrival);
        queue.Offer(Numbered(number), arrival);
        for (FrameQueue::Frame& frame : queue.Take())
            taken.push_back(std::move(frame));
    }
    return taken;
}

TEST_P(CameraRate, KeepsEveryFrameOfACameraNoFasterThanThePageAndOneAPeriodOfAFasterOne) {
    const Camera& camera = GetParam();
    FrameQueue queue;
    queue.Start({32, 24}, kPeriod, kStart);
    std::vector<Clock::time_point> offered;
    const std::vector<FrameQueue::Frame> taken = TakeAll(queue, camera, offered);

    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.front().Image.size(), cv::Size(32, 24));
    for (std::size_t i = 1; i < taken.size(); ++i)
        ASSERT_LT(taken[i - 1].Arrival, taken[i].Arrival);
    EXPECT_TRUE(std::ranges::none_of(taken, &FrameQueue::Frame::AfterLoss));
    // Every frame has to come through here, even with jitter: 30 ms late at 15 a second makes gaps
    // of about 97 and 37 ms by turns, the second well under a period.
    if (camera.Period >= kPeriod) {
        ASSERT_EQ(taken.size(), offered.size());
        for (std::size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(taken[i].Arrival, offered[i]);
        return;
    }
    // One a period over the whole, and never two within a period more than once in a row.
    const double periods = std::chrono::duration<double>(offered.back() - kStart) / kPeriod;
    EXPECT_NEAR(static_cast<double>(taken.size()), periods, 2);
    // Compares frames two apart, since one short gap is allowed as long as the next makes up for
    // it.
    for (std::size_t i = 2; i < taken.size(); ++i)
        EXPECT_GE(taken[i].Arrival - taken[i - 2].Arrival, kPeriod) << i;
    EXPECT_EQ(NumberOf(taken.front()), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameQueue, CameraRate,
                         testing::Values(Camera{"fifteen_a_second", kFifteenth, 0ms},
                                         Camera{"fifteen_with_jitter", kFifteenth, 30ms},
                                         Camera{"ten_a_second", 100ms, 0ms}, Camera{"twenty_five", 40ms, 0ms},
                                         Camera{"thirty_with_jitter", kFifteenth / 2, 10ms}),
                         [](const testing::TestParamInfo<Camera>& run) { return std::string(run.param.Name); });

TEST(FrameQueue, KeepsTenSecondsForATakerThatIsHeldUpAndMarksTheFirstFrameAfterTheLoss) {
    constexpr auto kCameraPeriod = kFifteenth;
    FrameQueue queue;
    // A queue that has not been started drops what it is offered.
    queue.Offer(Numbered(1), kStart);
    EXPECT_THAT(queue.Take(), testing::IsEmpty());

    queue.Start({64, 48}, kPeriod, kStart);
    // This frame arrived before the start and must be dropped, so the first one taken is number 1.
    queue.Offer(Numbered(0), kStart - 1ms);
    int number = 1;
    // Goes on from the number where the last call ended, so later calls continue the same camera.
    const auto offerUntil = [&](Clock::duration time) {
        for (; number * kCameraPeriod < time; ++number)
            queue.Offer(Numbered(number), kStart + number * kCameraPeriod);
    };
    offerUntil(12s);
    std::vector<FrameQueue::Frame> taken = queue.Take();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(NumberOf(taken.front()), 1);
    // With numbers counted from 1, a last number equal to the count means that the oldest frames
    // were kept without a gap and the later ones dropped.
    EXPECT_EQ(NumberOf(taken.back()), taken.size());
    EXPECT_LT(taken.back().Arrival - taken.front().Arrival, FrameQueue::kLongestBacklog);
    // With the check above, the span held is shorter than the longest backlog, but by no more than
    // two camera periods.
    EXPECT_GE(taken.back().Arrival - taken.front().Arrival + 2 * kCameraPeriod, FrameQueue::kLongestBacklog);
    // The loss came after these frames, so none of them bears the mark.
    EXPECT_TRUE(std::ranges::none_of(taken, &FrameQueue::Frame::AfterLoss));

    offerUntil(12s + 3 * kCameraPeriod);
    taken = queue.Take();
    ASSERT_EQ(taken.size(), 3);
    // Frames up to 180 were offered before 12 s, the last of them to a full queue. The three now
    // taken are 181 to 183, and only the first follows the loss.
    EXPECT_EQ(NumberOf(taken[0]), number - 3);
    EXPECT_TRUE(taken[0].AfterLoss);
    EXPECT_FALSE(taken[1].AfterLoss || taken[2].AfterLoss);

    // After a stop, offers are dropped as they were before the start.
    queue.Stop();
    offerUntil(13s);
    EXPECT_THAT(queue.Take(), testing::IsEmpty());
}

}  // namespace
