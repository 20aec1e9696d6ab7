/*
 * Changes one detector setting after another and checks what is still found. Every test starts
 * from the rig's channel, which takes greys from 0 to 90. Many checks use Glance, so that an
 * answer depends on the settings and the current picture and not on earlier tracking; tests that
 * call Detect or Brenquist directly do without that reset.
 */
#include "detector_rig.h"

namespace {

using DetectorSettings = DetectorRig;

TEST_F(DetectorSettings, ANewChannelTakesTheGreysFrom130To255BothIncluded) {
    Detector.DeleteChannel(Channel);
    // This calls the detector's own AddChannel, because the rig's helper would overwrite the
    // default thresholds under test.
    Detector.AddChannel(Channel);
    Detector.SetContour(Channel, RectRaster({0, 0, 320, 240}));
    // Without shading or noise the animal's pixels have exactly the grey asked for, so 129 and 130
    // can be told apart.
    View = {.Size = View.Size, .FloorGrey = 40, .Shading = 0, .Noise = 0};
    const auto finds = [&](int grey) {
        View.Animals = {{.Path = RestingAt({160, 120}), .Grey = grey}};
        return Glance().has_value();
    };
    EXPECT_FALSE(finds(129));
    EXPECT_TRUE(finds(130));
    EXPECT_TRUE(finds(255));
    Detector.SetBinaryMaxThresh(Channel, 200);
    EXPECT_TRUE(finds(200));
    EXPECT_FALSE(finds(201));
}

TEST_F(DetectorSettings, APatternedFloorNeedsABackgroundOfTheFramesSize) {
    View.Props = [](cv::Mat& floor) { floor.colRange(160, 320) = 20; };
    // The background has to be rendered before the animal is added, or the animal would be part of
    // it.
    const cv::Mat empty = View.Render(100);
    View.Animals = {{.Path = WalkingThrough({{0, {80, 100}}, {2, {250, 140}}}), .Grey = 110}};
    Detector.SetMouseColorType(BQ_TARGET_COLOR::NonUniform);
    Detector.SetBinaryMinThresh(Channel, 40);
    Detector.SetBinaryMaxThresh(Channel, 255);
    EXPECT_FALSE(Glance());
    // These 200 rows do not match the frame's 240, so the detector must go on as if it had no
    // background.
    Detector.ResampleBackground(Channel, empty.rowRange(0, 200));
    EXPECT_FALSE(Glance());
    Detector.ResampleBackground(Channel, empty);
    ExpectFollowedUntil(2);
    Detector.ResampleBackground(Channel, {});
    EXPECT_FALSE(Glance());
}

TEST_F(DetectorSettings, SizeLimitsApplyToTheBodysBoxWithBothEndsIncluded) {
    View.Props = [](cv::Mat& floor) {
        floor(cv::Rect(100, 100, 50, 20)) = 30;
        floor(cv::Rect(150, 109, 60, 2)) = 30;
    };
    // The strip of 2 pixels is a tail. The whole shape is 110 wide, but the box must cover only
    // the body's 50 by 20, which is why a minimum width of 60 rejects it below.
    const cv::Rect box = Glance().value().Box;
    EXPECT_NEAR(box.width, 50, 2);
    EXPECT_EQ(box.height, 20);
    const auto findsWithin = [&](int minWidth, int maxWidth, int minHeight, int maxHeight) {
        Detector.SetMouseSize(minWidth, maxWidth, minHeight, maxHeight);
        return Glance().has_value();
    };
    EXPECT_TRUE(findsWithin(48, 52, 20, 20));
    EXPECT_FALSE(findsWithin(60, 400, 10, 400));
    EXPECT_FALSE(findsWithin(10, 45, 10, 400));
    EXPECT_FALSE(findsWithin(10, 400, 21, 400));
    EXPECT_FALSE(findsWithin(10, 400, 10, 19));
}

TEST_F(DetectorSettings, OnlyPixelsInsideTheOutlineAndOutsideHiddenZonesCount) {
    View.Animals = {{RestingAt({160, 120})}};
    const BQ_MouseTarget whole = Glance().value();

    Detector.SetHiddenZone(Channel, std::array{RectRaster({0, 0, 20, 20}), RectRaster({165, 0, 100, 240})});
    const BQ_MouseTarget rear = Glance().value();
    // br() is exclusive: the last visible column is 164, just before the hidden zone.
    EXPECT_EQ(rear.Box.br().x, 165);
    EXPECT_LT(rear.Head.x, 165);
    EXPECT_LT(rear.Area, whole.Area * 0.75);
    Detector.SetHiddenZone(Channel, std::array{RectRaster({130, 0, 100, 240})});
    EXPECT_FALSE(Glance()) << "a tail alone is no animal";
    Detector.ClearHiddenZone(Channel);
    EXPECT_EQ(Glance(), whole);

    Detector.SetContour(Channel, RectRaster({200, 0, 100, 240}));
    EXPECT_FALSE(Glance());
    // A channel without an outline finds nothing; it does not fall back on the whole frame.
    Detector.ClearContour(Channel);
    EXPECT_FALSE(Glance());
}

TEST_F(DetectorSettings, CentreOfGravityModeReportsTheCentreThreeTimes) {
    View.Animals = {{RestingAt({160, 120})}};
    Detector.SetDetectParam(BQ_DETECT_POSITION::CentreOfGravity);
    const BQ_MouseTarget target = Glance().value();
    EXPECT_LE(Distance(target.Body, {160, 120}), 1.5);
    EXPECT_EQ(target.Head, target.Body);
    EXPECT_EQ(target.Third, target.Body);
}

TEST_F(DetectorSettings, FillsNoMoreRecordsThanItIsGivenInChannelOrder) {
    Detector.DeleteChannel(Channel);
    for (const int row : {2, 0, 1}) {
        AddChannel(QString::number(row), {0, 80 * row, 320, 80});
        View.Animals.push_back({RestingAt({160, 80.0 * row + 40})});
    }
    std::array<BQ_MouseTarget, 3> targets;
    // The channels were added as 2, 0, 1, so the two records hold the strips centred on y = 200
    // and 40. The third record must stay untouched.
    EXPECT_EQ(Detector.Brenquist(View.Render(0), std::span(targets).first(2)), 2);
    EXPECT_NEAR(targets[0].Body.y, 200, 1);
    EXPECT_NEAR(targets[1].Body.y, 40, 1);
    EXPECT_EQ(targets[2], BQ_MouseTarget());
    EXPECT_EQ(Detector.Brenquist(View.Render(0), {}), 0);
}

TEST_F(DetectorSettings, IsSafeWithUnknownChannelsStrayRastersAndOddFrames) {
    View.Animals = {{RestingAt({160, 120})}};
    Detector.SetBinaryMaxThresh("无", 1);
    Detector.ResampleBackground("无", View.Render(0));
    Detector.ExchangeMouseHeadTail("无");
    Detector.DeleteChannel("无");
    // This outline starts at x = 400, beyond the frame. The channel must report nothing, since
    // Detect allows one result at most.
    AddChannel("界外", {400, -300, 50, 900});
    Detector.SetContour(Channel, RectRaster({-500, -500, 2000, 2000}));
    Detector.SetInterestZone(Channel, std::array{RectRaster({-90, -90, 100, 100})});
    Detector.SetHiddenZone(Channel, std::array{RectRaster({310, 230, 100, 100}), ZoneRaster()});
    EXPECT_TRUE(Glance());

    EXPECT_FALSE(Detect({}));
    EXPECT_FALSE(Detect(cv::Mat::zeros(240, 320, CV_8UC1)));
    EXPECT_FALSE(Detect(cv::Mat::zeros(1, 1, CV_8UC3)));
    // The frame size changes here without SetVideoSize, so the detector has to adapt by itself.
    for (const cv::Size size : {cv::Size(175, 125), cv::Size(390, 300)}) {
        View.Size = size;
        EXPECT_TRUE(Detect(View.Render(0))) << size;
    }
    // Pure noise makes blobs of every shape, at every edge.
    View = {.Size = {99, 77}, .FloorGrey = 85, .Noise = 40};
    // With a minimum of 0 even a single pixel may be a candidate. SkipUntil judges no positions,
    // only that no frame gives more than one target.
    Detector.SetMouseSize(0, 400, 0, 400);
    SkipUntil(5);
}

}  // namespace
