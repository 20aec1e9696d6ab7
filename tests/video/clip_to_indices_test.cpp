/*
 * Checks the chain from picture to indices against paths that are known beforehand. A drawn scene
 * is written to an AVI, read back frame by frame and searched for animals, and each target goes to
 * the running tests until they report their end. The measured indices are then compared with those
 * that follow from the drawn paths. A second test keeps to one still picture and searches it again
 * after each edit of the platform or channel.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/model_builders.h"
#include "support/printers.h"
#include "support/scene.h"
#include "video/detector_setup.h"
#include "video/tembrol.h"
#include "video/test_run_map.h"

namespace {

// Greys from 0 to 90 count as animal here, and the arena's height suits a picture of 240 rows.
CPlatformChannel& AddDarkArena(CPlatform& platform, const QString& name, int left, int right) {
    CPlatformChannel& channel = AddArena(platform, name, left, 5, right, 235);
    channel.LowThreshold = 0;
    channel.HighThreshold = 90;
    return channel;
}

TEST(ClipToIndices, TwoArenasGiveTheIndicesOfTheirKnownPaths) {
    // At 20 frames a second the clip of 6 s has 120 frames, so both tests reach their end time of
    // 5 s before it runs out.
    constexpr int kRate = 20;
    // The left animal walks 200 px, rests for 2 s and walks 100 px; the right one never moves.
    const Scene scene{
        .Animals = {{WalkingThrough({{0, {60, 60}}, {2, {260, 60}}, {4, {260, 60}}, {5, {260, 160}}}), 40},
                    {RestingAt({480.5, 120.5}, 1), 40}},
        .Size = {640, 240}};
    const QTemporaryDir folder;
    ASSERT_TRUE(scene.WriteAvi(folder.filePath("clip.avi"), 6 * kRate, kRate));

    CPlatform platform;
    platform.VideoHeight = 240;
    platform.TrackPosition = BQ_DETECT_POSITION::ThreePoint;
    platform.EndDelay = 5;
    CPlatformChannel& left = AddDarkArena(platform, "左", 5, 315);
    // Doubles what a pixel counts for, so the 200 + 100 px of the left path give a distance of
    // 600.
    left.CalibrationValue *= 2;
    left.AddZone(RectZone("东", ZoneAttribute::General, 160, 5, 315, 235));
    left.AddZone(RectZone("西", ZoneAttribute::General, 5, 5, 160, 235));
    AddDarkArena(platform, "右", 325, 635);
    CBrenquist detector;
    ApplyPlatformSettings(detector, platform);

    CTembrol reader(folder.filePath("clip.avi"));
    ASSERT_TRUE(reader.StratCapture());
    CTestRunMap tests;
    CTrackRecord tracks[] = {CTrackRecord("甲"), CTrackRecord("乙")};
    CTrackAnalysis analyses[2];
    for (const int channel : {0, 1}) {
        tracks[channel].FrameRate = reader.GetFrameRate();
        tests.Start(platform, channel, tracks[channel], analyses[channel], StartMode::Manual, -1);
    }
    cv::Mat frame;
    BQ_MouseTarget targets[2];
    // The counter is a float so that dividing it by the integer rate keeps the fraction: frame 21
    // comes at 1.05 s, not at 1.
    for (float number = 0; reader.GrabFrame(frame); ++number) {
        // Stops the test at once when a target is lacking, since the loop below reads both entries
        // of the array.
        ASSERT_EQ(detector.Brenquist(frame, targets), 2);
        for (const BQ_MouseTarget& target : targets) {
            // A report only announces the end. The caller has to stop the channel, and the other
            // channel runs on meanwhile.
            const auto report = tests.ProcessTarget(platform, number / kRate, target);
            if (report && report->EndsTest)
                tests.StopChannelTest(report->Channel);
        }
    }

    ASSERT_TRUE(tests.IsEmpty());
    const ZoneStatistics& walker = analyses[0].GetTrackStatistics();
    EXPECT_NEAR(walker.Duration, 5, 0.01);
    EXPECT_NEAR(walker.Distance, 600, 6);
    EXPECT_NEAR(walker.Immobility, 2, 0.3);
    // Index 0 is the zone added first, which begins at x = 160. Walking from x = 60 at 100 px/s,
    // the animal gets there after 1 s, which leaves 4 s and 100 + 100 px, or 400, inside.
    const ZoneStatistics& east = analyses[0].GetZoneStatistics(0);
    EXPECT_EQ(east.Visits, 1);
    EXPECT_NEAR(east.Latency, 1.05, 0.1);
    EXPECT_NEAR(east.Duration, 4, 0.15);
    EXPECT_NEAR(east.Distance, 400, 15);
    EXPECT_EQ(analyses[1].GetTrackStatistics().Distance, 0);
    EXPECT_NEAR(analyses[1].GetTrackStatistics().Immobility, 5, 0.01);
}

TEST(DetectorSetup, FollowsEveryEditOfAChannel) {
    Scene scene{.Size = {320, 240}};
    const cv::Mat empty = scene.Render(1);
    scene.Animals = {{.Path = RestingAt({160, 120}), .TailLength = 0}};
    const cv::Mat frame = scene.Render(0);
    CPlatform platform;
    platform.VideoWidth = 320;
    platform.VideoHeight = 240;
    CPlatformChannel& channel = AddDarkArena(platform, "甲", 5, 315);
    CBrenquist detector;
    // Applies the channel's settings before every search; without that the detector would still
    // work with those from before the edit.
    const auto finds = [&] {
        ApplyChannelSettings(detector, platform, channel);
        BQ_MouseTarget target;
        return detector.Brenquist(frame, {&target, 1}) == 1;
    };
    EXPECT_TRUE(finds());

    // Either kind of zone, laid over the animal at (160, 120), hides it until the zone is removed.
    for (const ZoneAttribute attribute : {ZoneAttribute::Hidden, ZoneAttribute::Interest}) {
        channel.AddZone(RectZone("区", attribute, 100, 80, 220, 160));
        EXPECT_FALSE(finds());
        channel.RemoveZone("区");
        EXPECT_TRUE(finds());
    }
    // The width limit belongs to the platform, yet it takes effect through the channel's settings,
    // as nothing else is applied here.
    platform.MouseWidthMax = 40;
    EXPECT_FALSE(finds());
    platform.MouseWidthMax = 100;

    platform.Arithmetic = BQ_TARGET_COLOR::NonUniform;
    channel.LowThreshold = 80;
    channel.HighThreshold = 255;
    ApplyPlatformSettings(detector, platform);
    EXPECT_FALSE(finds());
    // A background of 100 rows does not fit the picture of 240, and the search goes on finding
    // nothing until a whole one is taken.
    TakeBackground(detector, channel, empty.rowRange(0, 100));
    EXPECT_FALSE(finds());
    TakeBackground(detector, channel, empty);
    EXPECT_TRUE(finds());

    // A channel without zones finds nothing, though picture and thresholds are as before.
    channel.ClearZones();
    EXPECT_FALSE(finds());
}

}  // namespace
