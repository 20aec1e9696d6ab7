#pragma once

#include <array>
#include <optional>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "detection/brenquist.h"
#include "support/rasters.h"
#include "support/scene.h"

/// A three-point detector with one channel for dark animals, in front of a scene of 320×240.
struct DetectorRig : testing::Test {
    static constexpr double kRate = 15;

    DetectorRig() {
        Detector.SetDetectParam(BQ_DETECT_POSITION::ThreePoint);
        AddChannel(Channel, {5, 5, 310, 230});
    }

    void AddChannel(const QString& name, cv::Rect outline) {
        Detector.AddChannel(name);
        Detector.SetBinaryMinThresh(name, 0);
        Detector.SetBinaryMaxThresh(name, 90);
        Detector.SetContour(name, RectRaster(outline));
    }

    std::optional<BQ_MouseTarget> Detect(const cv::Mat& frame) {
        std::array<BQ_MouseTarget, 2> targets;
        const int count = Detector.Brenquist(frame, targets);
        EXPECT_LE(count, 1);
        return count > 0 ? std::optional(targets[0]) : std::nullopt;
    }

    /// One look at the scene, with nothing remembered from before.
    std::optional<BQ_MouseTarget> Glance() {
        Detector.SetVideoSize(View.Size.width, View.Size.height);
        return Detect(View.Render(0));
    }

    /// Plays the scene on up to a time, and gives each frame's result to `check`.
    template <typename Check>
    void PlayUntil(double seconds, Check check) {
        for (; Now() < seconds && !HasFailure(); ++Frame) {
            SCOPED_TRACE(testing::Message() << "at " << Now() << " s");
            check(Detect(View.Render(Now())));
        }
    }

    void SkipUntil(double seconds) {
        PlayUntil(seconds, [](const auto&) {});
    }

    void ExpectNothingUntil(double seconds) {
        PlayUntil(seconds, [](const auto& target) { EXPECT_FALSE(target) << target->Body; });
    }

    /// The first animal must be reported in every frame, this close to its centre.
    void ExpectFollowedUntil(double seconds, double tolerance = 2) {
        PlayUntil(seconds, [&](const auto& target) {
            ASSERT_TRUE(target);
            EXPECT_LE(Distance(target->Body, Pose().Centre), tolerance) << target->Body;
        });
    }

    double Now() const { return Frame / kRate; }
    AnimalPose Pose() const { return View.Animals[0].Path(Now()).value(); }
    static double Distance(cv::Point2d a, cv::Point2d b) { return cv::norm(a - b); }

    const QString Channel = "通道";
    CBrenquist Detector;
    Scene View{.Size = {320, 240}};
    int Frame = 0;
};
