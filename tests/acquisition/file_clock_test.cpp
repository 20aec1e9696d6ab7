/*
 * Checks that a test timed by a video file's clock lasts exactly its end time, whichever frame it
 * starts on. Playback steps through a generated file, and each frame of the first second starts
 * one more test before the detected animal is passed to the tests. A test that reports its end is
 * stopped at once, and the trial records are compared when the file has run out.
 */
#include <deque>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "acquisition/engine/playback.h"
#include "support/model_builders.h"
#include "support/scene.h"
#include "video/detector_setup.h"
#include "video/test_run_map.h"

namespace {

/// A test of 2 s on a file started on each frame of the file's first second, all at once in one arena.
struct TestsOnEveryFrame {
    static constexpr int kEndTime = 2;

    explicit TestsOnEveryFrame(int rate) : Tests(rate), Analyses(rate) {
        for (int frame = 0; frame < rate; ++frame)
            Trials.emplace_back("甲").FrameRate = rate;
    }

    void TakeFrame(const CPlatform& platform, CBrenquist& detector, const cv::Mat& frame, double elapsed) {
        // Started before the target is processed, so the starting frame itself can give the first
        // point.
        if (Frame < std::ssize(Tests))
            Tests[Frame].Start(platform, 0, Trials[Frame], Analyses[Frame], StartMode::Manual, elapsed);
        // Counted before the detector can return early, so the next frame starts the next test
        // even when this one shows no target.
        ++Frame;
        BQ_MouseTarget target;
        if (detector.Brenquist(frame, {&target, 1}) != 1)
            return;
        for (CTestRunMap& test : Tests)
            if (const auto report = test.ProcessTarget(platform, elapsed, target); report && report->EndsTest)
                test.StopChannelTest(report->Channel);
    }

    std::vector<CTestRunMap> Tests;
    std::deque<CTrackRecord> Trials;
    std::vector<CTrackAnalysis> Analyses;
    int Frame = 0;
};

}  // namespace

TEST(FileClock, EveryTrialLastsItsEndTimeWhicheverFrameItStartsOn) {
    for (const int rate : {24, 25, 30}) {
        const Scene scene{.Animals = {{WalkingThrough({{0, {60, 120}}, {4, {260, 120}}}), 40}}, .Size = {320, 240}};
        const QTemporaryDir folder;
        const QString path = folder.filePath("walk.avi");
        // Four seconds leave room for the latest start: at 25 frames a second it is frame 24, and
        // its test ends on frame 74 of 100.
        ASSERT_TRUE(scene.WriteAvi(path, 4 * rate, rate));
        CPlatform platform;
        platform.VideoWidth = 320;
        platform.VideoHeight = 240;
        platform.EndDelay = TestsOnEveryFrame::kEndTime;
        CPlatformChannel& arena = AddArena(platform, "甲", 5, 5, 315, 235);
        arena.LowThreshold = 0;
        arena.HighThreshold = 90;
        CBrenquist detector;
        ApplyPlatformSettings(detector, platform);

        TestsOnEveryFrame tests(rate);
        Playback source;
        QObject::connect(&source, &Playback::FrameReady,
                         [&](cv::Mat& frame) { tests.TakeFrame(platform, detector, frame, source.GetElapsed()); });
        ASSERT_TRUE(source.OpenVideoFileSource(path, {320, 240}));
        while (source.IsPlaying())
            source.OnTimer();

        for (int start = 0; start < rate; ++start) {
            const CTrackRecord& trial = tests.Trials[start];
            ASSERT_TRUE(tests.Tests[start].IsEmpty()) << rate << " frames a second, armed on frame " << start;
            EXPECT_EQ(trial.TrackDuration, TestsOnEveryFrame::kEndTime)
                << rate << " frames a second, armed on frame " << start;
            // Both ends count: at 25 frames a second, 2 s span 50 intervals and so 51 points.
            EXPECT_EQ(trial.Points.GetCount(), TestsOnEveryFrame::kEndTime * rate + 1)
                << rate << " frames a second, armed on frame " << start;
        }
    }
}
