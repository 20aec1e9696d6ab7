/*
 * Draws labels and target marks on small plain frames and reads the pixels back. The tests look at
 * where ink falls, whether it stays inside the frame, and which colours tell the marked points
 * apart.
 */
#include "video/frame_marks.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

/// Non-zero where the frame stands out from a floor of this grey.
cv::Mat Contrasting(const cv::Mat& frame, int floor) {
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    // OpenCV evaluates this as an absolute difference, so black on a floor of 255 gives 255 and is
    // not clipped to 0.
    return cv::abs(grey - floor) > 100;
}

TEST(FrameMarks, ALabelShowsItsGlyphsOnLightAndDarkFloors) {
    for (const int floor : {0, 255}) {
        cv::Mat frame(60, 81, CV_8UC3, cv::Scalar::all(floor));
        cv::Mat other = frame.clone();
        DrawLabel(frame, "静止", {20, 10});
        DrawLabel(other, "运动", {20, 10});
        const cv::Rect ink = cv::boundingRect(Contrasting(frame, floor));
        // Intersecting the ink with the allowed area must leave it unchanged. Empty ink would pass
        // this too, which is why its width is checked next.
        EXPECT_EQ(ink & cv::Rect(18, 9, 36, 22), ink);
        EXPECT_GT(ink.width, 24);
        EXPECT_GT(cv::norm(frame, other), 0) << "missing glyphs all look alike";
    }
}

TEST(FrameMarks, AreCutOffAtTheFramesEdges) {
    cv::Mat canvas = cv::Mat::zeros(100, 100, CV_8UC3);
    // The frame is a view into the larger canvas, so ink that runs over its edge lands in the
    // canvas and makes the two sums differ.
    cv::Mat frame = canvas(cv::Rect(30, 30, 41, 40));
    for (const cv::Point position : {cv::Point(-10, -8), cv::Point(30, 32), cv::Point(500, -500)}) {
        DrawLabel(frame, "静止", position);
        MarkTarget(frame, {.Box = {position, cv::Size(30, 30)}, .Body = position, .Head = {40, 0}});
    }
    EXPECT_NE(cv::sum(frame), cv::Scalar());
    EXPECT_EQ(cv::sum(canvas), cv::sum(frame));
}

TEST(FrameMarks, TellTheHeadFromTheCentre) {
    cv::Mat frame = cv::Mat::zeros(100, 100, CV_8UC3);
    MarkTarget(frame, {.Box = {20, 30, 60, 30}, .Body = {45, 45}, .Head = {75, 45}, .Third = {24, 45}});
    // OpenCV indexes by row and then column, hence the swap.
    const auto at = [&](int x, int y) { return frame.at<cv::Vec3b>(y, x); };
    EXPECT_NE(at(50, 30), cv::Vec3b());
    EXPECT_NE(at(45, 45), cv::Vec3b());
    // Pure red, as the channels are in the order blue, green, red.
    EXPECT_EQ(at(75, 45), cv::Vec3b(0, 0, 255));
    EXPECT_NE(at(45, 45), at(75, 45));
}

}  // namespace
