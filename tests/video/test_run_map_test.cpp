/*
 * Drives the map of running tests with hand-made targets and times, without a video or detector.
 * Tests are armed at time 100, fed with sightings or with frames where nothing was seen, and
 * stopped by the caller once the map reports their end. The checks cover the start and end times,
 * which channel a point belongs to, and what is left in the track records and notices.
 */
#include "video/test_run_map.h"

#include <QDateTime>

#include <gmock/gmock.h>

#include "support/model_builders.h"
#include "support/notice_recorder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Each field gets its own offset from the body, so that a mix-up of two of them shows in the
// stored point.
BQ_MouseTarget TargetAt(int x, int y) {
    return {.DetectorWord = 7,
            .Box = {x - 5, y - 4, 10, 8},
            .Body = {x, y},
            .Head = {x + 4, y + 1},
            .Third = {x - 4, y - 1},
            .Area = 80};
}

/// Two arenas that overlap from x = 180 to 200, and tests of 10 s that start after 2 s.
struct TestRunMap : testing::Test {
    TestRunMap() {
        SplitOutline(AddArena(Platform, "左", 0, 0, 200, 200), 2);
        AddArena(Platform, "右", 180, 0, 400, 200);
        Platform.StartDelay = 2;
        Platform.EndDelay = 10;
    }

    bool Start(int channel, StartMode mode = StartMode::Manual) {
        // The remainder keeps a channel number such as 3 inside the arrays of two.
        return Tests.Start(Platform, channel, Tracks[channel % 2], Analyses[channel % 2], mode, 100);
    }
    std::optional<TargetReport> See(float time, int x, int y) {
        return Tests.ProcessTarget(Platform, time, TargetAt(x, y));
    }
    std::vector<int> Unseen(float time, std::vector<int> seen = {}) {
        return Tests.ProcessUnseen(Platform, time, seen);
    }

    NoticeRecorder Notices;
    CPlatform Platform;
    CTrackRecord Tracks[2] = {CTrackRecord("甲"), CTrackRecord("乙")};
    CTrackAnalysis Analyses[2];
    // Holds on to the tracks it was started with, so it is declared after them and destroyed
    // before them.
    CTestRunMap Tests;
};

TEST_F(TestRunMap, RunsAManualTestFromItsDelayToItsEndTime) {
    ASSERT_TRUE(Start(0));
    // The delay ends at 100 + 2 = 102, and a frame at exactly that time does not start the test
    // yet.
    EXPECT_FALSE(See(102, 50, 50));

    std::optional<TargetReport> report = See(103, 50, 50);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->Channel, 0);
    EXPECT_EQ(report->StartTime, 103);
    EXPECT_EQ(report->ZoneName, "Zone1");
    EXPECT_TRUE(QDateTime::fromString(Tracks[0].TrackDate, "yyyy-MM-dd HH:mm:ss").isValid());
    // Time counts from the first point, 103. The box is stored by its corners: 45 + 10 = 55 and 46
    // + 8 = 54.
    EXPECT_EQ(Tracks[0].Points.GetAll()[0], (TrackPoint{0, 7, 50, 50, 54, 51, 46, 49, 45, 46, 55, 54, 80}));

    EXPECT_FALSE(See(103.5, 150, 50).value().IsImmobile());
    // The second frame in Zone2 reports the entry, and the log has it at 104 - 103 = 1 s.
    report = See(104, 150, 50);
    ASSERT_EQ(report->Events.size(), 1u);
    EXPECT_EQ(Tracks[0].EventLog.GetAll().back(), (EventLogEntry{EventKind::ZoneEntry, "进入区域:Zone2", 1}));

    EXPECT_FALSE(Start(0)) << "a second start must not wipe the running trial";
    See(112, 150, 50);
    report = See(112.5, 150, 50);
    EXPECT_TRUE(report->IsImmobile());
    EXPECT_THAT(report->Events, IsEmpty());
    EXPECT_FALSE(report->EndsTest);
    // 113 - 103 reaches the end time of 10 s. The test stays in the map until it is stopped below.
    report = See(113, 150, 50);
    EXPECT_EQ(report->Duration, 10);
    EXPECT_TRUE(report->EndsTest);

    EXPECT_TRUE(Tests.StopChannelTest(0));
    EXPECT_TRUE(Tests.IsEmpty());
    EXPECT_TRUE(Tracks[0].Tested);
    EXPECT_EQ(Tracks[0].GetChannelName(), "左");
    EXPECT_EQ(Tracks[0].TrackDuration, 10);
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(TestRunMap, StartsAndEndsTestsInFramesWithoutAPoint) {
    Start(0, StartMode::Automatic);
    Start(1, StartMode::Automatic);
    EXPECT_THAT(Unseen(101), IsEmpty());
    // In automatic mode this sighting gives no report.
    EXPECT_FALSE(See(103, 50, 50));
    EXPECT_THAT(Unseen(103), IsEmpty());
    EXPECT_FALSE(Tracks[1].TrackDate.isEmpty());
    ASSERT_TRUE(See(103.5, 50, 50));
    // The clock has run since 103, so the first point is stored at 0.5 and not at 0.
    EXPECT_EQ(Tracks[0].Points.GetAll()[0].Time, 0.5);

    // At exactly 10 s a frame without a point does not end the test; a later one does.
    EXPECT_THAT(Unseen(113), IsEmpty());
    // A channel that was seen is left out here. Both are named again in the next call, as nothing
    // has stopped them.
    EXPECT_THAT(Unseen(113.5, {0}), ElementsAre(1));
    EXPECT_THAT(Unseen(113.5), ElementsAre(0, 1));
}

TEST_F(TestRunMap, GivesAPointToTheFirstOutlineThatHoldsItEvenWithoutATest) {
    Platform.AddChannel(MakeChannelHandle("无场地"));
    EXPECT_EQ(CTestRunMap::FindChannelAt(Platform, 190, 50), 0);
    EXPECT_EQ(CTestRunMap::FindChannelAt(Platform, 500, 50), -1);
    EXPECT_FALSE(Start(3));
    Start(1);
    EXPECT_THAT(Tests.ListChannels(), ElementsAre(1));
    // The point lies in both arenas and belongs to channel 0. That one has no test, and the point
    // is not passed on to channel 1.
    EXPECT_FALSE(See(103, 190, 50));
    EXPECT_FALSE(See(103, 500, 50));
    EXPECT_EQ(See(103, 210, 50).value().Channel, 1);
}

TEST_F(TestRunMap, RefusesATrialWithoutPoints) {
    EXPECT_FALSE(Tests.StopChannelTest(0));
    EXPECT_THAT(Notices.Take(), IsEmpty());
    Start(0);
    // A test without points is dropped from the map all the same, with a notice, and its track
    // does not count as tested.
    EXPECT_FALSE(Tests.StopChannelTest(0));
    EXPECT_THAT(Notices.Take(), ElementsAre("该通道下动物轨迹数据为空, 请重做实验!"));
    EXPECT_FALSE(Tracks[0].Tested);
    EXPECT_EQ(Tests.FindTrack(0), nullptr);
}

TEST_F(TestRunMap, FindsTheLastRunningChannelWithAManualKey) {
    for (const ChannelHandle& channel : Platform.GetChannels())
        channel->EventKeys.Set(true, 'A', "理毛", "");
    Start(0);
    // The key was set as a capital letter and is found by the small one too.
    EXPECT_EQ(Tests.FindManualKeyChannel(Platform, 'a'), &Tracks[0]);
    Start(1);
    // With the key set on both running channels, the higher one wins.
    EXPECT_EQ(Tests.FindManualKeyChannel(Platform, 'A'), &Tracks[1]);
    EXPECT_EQ(Tests.FindManualKeyChannel(Platform, 'B'), nullptr);
}

}  // namespace
