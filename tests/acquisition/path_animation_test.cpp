/*
 * Steps an animated path through its pictures and checks pixel colours, inside and outside the
 * arena's outline, between the steps.
 */
#include "acquisition/replay/path_animation.h"

#include <gtest/gtest.h>

#include "support/model_builders.h"

namespace {

TEST(PathAnimation, DrawsByStretchesOnlyInsideTheOutlineAndEndsOnTheLastPoint) {
    CPlatform platform;
    AddArena(platform, "A", 20, 0, 70, 20);
    std::vector<cv::Point> path;
    for (int x = 0; x < 90; ++x)
        path.emplace_back(x, 10);
    PathAnimation animation(path, platform.GetChannelAt(0), {100, 20});
    const auto colorAt = [&](int x) { return animation.GetImage().at<cv::Vec3b>(10, x); };
    const cv::Vec3b white(255, 255, 255), green(0, 255, 0), blue(255, 0, 0);

    EXPECT_TRUE(animation.Advance());
    EXPECT_EQ(colorAt(0), white);
    EXPECT_EQ(colorAt(25), green);
    EXPECT_EQ(colorAt(26), white);

    // The first step reached x = 25; at that pace the path's 90 points take four steps, and the
    // one that reaches x = 89 returns false.
    EXPECT_TRUE(animation.Advance());
    EXPECT_TRUE(animation.Advance());
    EXPECT_FALSE(animation.Advance());
    EXPECT_EQ(colorAt(65), green);
    EXPECT_EQ(colorAt(80), white);
    EXPECT_EQ(colorAt(89), blue);
}

}  // namespace
