/*
 * Feeds short walks with known positions to the track analysis and compares its indices with
 * values worked out by hand. Walk turns x positions into timed points, RunLive passes them through
 * Live one at a time and collects the messages, and Zone and Track read the results. Other tests
 * recompute a stored record, split it into time segments or drive the start and end delays by
 * clock alone. Settings of the platform, channel and record must be in place before a run, as Walk
 * and StartLive read them.
 */
#include <gmock/gmock.h>

#include "model/analysis/time_segment_analyzer.h"
#include "support/model_builders.h"
#include "support/printers.h"

using testing::ElementsAre;

namespace {

/// A corridor along y = 50 with the zones "left" (x up to 100), "right" (up to 200) and "far" (300 to 400), at 2 mm a
/// pixel and 4 frames a second: each step is one immobility window, and up to 2 pixels count as rest.
class Analysis : public testing::Test {
protected:
    Analysis() : Channel(AddArena(Platform, "A", 0, 0, 400, 100)) {
        Channel.CalibrationValue = 400;
        Channel.AddZone(RectZone("left", ZoneAttribute::General, 0, 0, 100, 100));
        Channel.AddZone(RectZone("right", ZoneAttribute::General, 100, 0, 200, 100));
        Channel.AddZone(RectZone("far", ZoneAttribute::General, 300, 0, 400, 100));
        // A window of a quarter second at 16 mm/s allows 4 mm, which is the 2 pixels of rest.
        Platform.MobilityThreshold = 16;
        Record.SetChannel("A");
        Record.FrameRate = 4;
    }

    // Times come from the record's current frame rate, so a test that changes the rate must do so
    // before calling this. At 4 frames a second the third point is at 0.5 s.
    std::vector<TrackPoint> Walk(const std::vector<int>& xs) const {
        std::vector<TrackPoint> points;
        for (const int x : xs)
            points.push_back(AnimalAt(static_cast<float>(points.size()) / static_cast<float>(Record.FrameRate), x, 50));
        return points;
    }

    /// Runs a live test until it ends or the points do, and finishes it.
    void RunLive(const std::vector<TrackPoint>& points, bool openEnded = false) {
        Live.StartLive(Platform, Record, StartMode::Manual, 0);
        Live.OpenEnded = openEnded;
        Events.clear();
        for (const TrackPoint& point : points) {
            // The point is stored before the analysis sees it, so the one that ends the test is
            // still part of the record. Its messages are collected before the loop breaks.
            Record.AddPoint(point);
            const bool ends = Live.UpdateLive(Platform, Record);
            for (const EventLogEntry& event : Live.Messages)
                Events << QString("%1@%2").arg(event.Name).arg(event.Start);
            if (ends)
                break;
        }
        Record.MarkTested();
        Live.Finish(Record);
    }

    const ZoneStatistics& Zone(const QString& name) const { return *Live.GetStatisticsByName(name); }
    const ZoneStatistics& Track() const { return Live.GetTrackStatistics(); }

    /// Out to "right", a rest there, and back. The steps are 20, 20, 40, 20, 2, 0, 62, 20 and 20 pixels.
    const std::vector<int> ThereAndBack = {40, 60, 80, 120, 140, 142, 142, 80, 60, 40};

    CPlatform Platform;
    CPlatformChannel& Channel;
    CTrackRecord Record{"mouse"};
    CTrackAnalysis Live;
    QStringList Events;
};

}  // namespace

TEST_F(Analysis, GivesTheIndicesWorkedOutByHand) {
    RunLive(Walk(ThereAndBack));
    // An entry is reported at the second point in the zone. The animal is first in "right" at 0.75
    // s, with x = 120, and enters at 1 s, with x = 140. On the way back, 80 and 60 give the entry
    // at 2 s.
    EXPECT_THAT(Events, ElementsAre("进入区域:right@1", "进入区域:left@2"));

    EXPECT_EQ(Track().ZoneName, "场地");
    EXPECT_EQ(Track().Duration, 2.25f);
    EXPECT_EQ(Track().Distance, 404);  // 204 pixels, less the 2 of the rest.
    EXPECT_FLOAT_EQ(Track().Speed, 404 / 2.25f);
    EXPECT_EQ(Track().Immobility, 0.5f);
    EXPECT_FLOAT_EQ(Track().StillDurationRate, 100 * 0.5f / 2.25f);
    EXPECT_EQ(Track().MaxSpeed, 162);  // The first eight points: 162 pixels in two seconds.

    // The zones hold 1 s and 0.75 s; the two crossings' 0.5 s are shared out in that proportion.
    const ZoneStatistics& left = Zone("left");
    // The steps inside "left" are 40 pixels out and 40 back. Each crossing is split in half
    // between the two zones: 20 of the 40 pixels out and 31 of the 62 back. Together with the 71
    // pixels of "right" this makes up the track's 202.
    EXPECT_EQ(left.Distance, 2 * (40 + 20 + 31 + 40));
    EXPECT_FLOAT_EQ(left.Duration, 2.25f * 4 / 7);
    // Being in the zone at the start gives a latency of 0 but no visit; the one visit is the
    // return at 2 s.
    EXPECT_EQ(std::tuple(left.Visits, left.Latency, left.LatencyDistance), std::tuple(1, 0, 0));
    // The first stay lasts until "right" is entered at 1 s. The return is still open at the end,
    // and its 0.25 s does not lower the minimum.
    EXPECT_EQ(std::tuple(left.MinVisitDuration, left.MaxVisitDuration, left.FirstLeaveTime), std::tuple(1, 1, 1));

    const ZoneStatistics& right = Zone("right");
    EXPECT_EQ(right.Distance, 2 * (20 + 20 + 31));
    EXPECT_FLOAT_EQ(right.DistanceRate, 100 * 142 / 404.0f);
    EXPECT_FLOAT_EQ(right.DurationRate, 100 * 3 / 7.0f);
    EXPECT_FLOAT_EQ(right.Speed, 142 / (2.25f * 3 / 7));
    // All of the track's 0.5 s of rest lies here, which gives 100. Measured against the zone's own
    // 0.75 s it would be about 67.
    EXPECT_EQ(std::tuple(right.Immobility, right.StillDurationRate), std::tuple(0.5f, 100));
    // The entry comes after steps of 20, 20, 40 and 20 pixels, which are 200 mm.
    EXPECT_EQ(std::tuple(right.Visits, right.Latency, right.LatencyDistance), std::tuple(1, 1, 200));
    EXPECT_EQ(right.FirstLeaveTime, 2);

    // A zone never entered has the whole test's time and distance as its latencies, and the
    // defaults elsewhere.
    EXPECT_EQ(
        Zone("far"),
        (ZoneStatistics{.ZoneName = "far", .Latency = 2.25f, .Entered = VisitState::Out, .LatencyDistance = 404}));
}

TEST_F(Analysis, AHiddenZoneKeepsTheRawSums) {
    Channel.AddZone(RectZone("shelter", ZoneAttribute::Hidden, 380, 0, 400, 20));
    RunLive(Walk(ThereAndBack));
    // With a hidden zone on the channel, even one the animal never goes near, the 0.5 s of the two
    // crossings is not shared out. The durations therefore add up to 1.75 s and not to 2.25.
    EXPECT_EQ(std::pair(Zone("left").Duration, Zone("right").Duration), std::pair(1.0f, 0.75f));
}

TEST_F(Analysis, APriorityZoneWinsTheOverlapAndReportsItsVisits) {
    Channel.AddZone(RectZone("centre", ZoneAttribute::Priority, 110, 0, 190, 100));
    // The visit to "centre" starts at 0.5 s and closes when "far" is entered at 1.75 s. Of those
    // 1.25 s, the 0.5 s spent at 250 and 260 lie outside every zone, which leaves 0.75.
    RunLive(Walk({50, 130, 150, 170, 250, 260, 350, 360, 370, 380}));
    // The priority zone was added last but comes first in the order of zones.
    EXPECT_EQ(Live.GetZoneStatistics(0).ZoneName, "centre");
    // The points at 130, 150 and 170 are in both zones, and "centre" takes them all.
    EXPECT_EQ(Zone("right").Duration, 0);
    // Time outside every zone is no part of a visit, which closes with the next entry.
    EXPECT_EQ(std::pair(Zone("centre").MaxVisitDuration, Zone("centre").FirstLeaveTime), std::pair(0.75f, 1.75f));
    // The only visit of "far" is still open.
    EXPECT_EQ(std::tuple(Zone("far").MinVisitDuration, Zone("far").MaxVisitDuration, Zone("far").FirstLeaveTime),
              std::tuple(0.5f, 0.5f, 2.25f));
}

TEST_F(Analysis, AnEntryNeedsTwoPointsMoreThanTheCoverageAndInThreePointModeTheHead) {
    // At x = 103 exactly 0.8 of the animal is in "right"; at 196 nine tenths are, but not its head.
    const struct {
        const char* What;
        BQ_DETECT_POSITION Position;
        std::vector<int> Xs;
        int Visits;
        // Zero when the animal starts in the zone, the full length of the test when it never
        // enters, and otherwise the time of the point that completes the entry. That point must be
        // above the coverage; the one before it may sit at the threshold, as 103 does before 104.
        float Latency;
    } cases[] = {
        {"one point only", {}, {50, 150, 50}, 0, 0.5f},
        {"coverage at the threshold, then above", {}, {50, 103, 103, 104}, 1, 0.75f},
        {"put in at the threshold", {}, {103, 150, 150}, 0, 0},
        {"put in below it: entered only after leaving", {}, {102, 150, 150, 50, 150, 150}, 1, 1.25f},
        {"head outside", {}, {50, 196, 196, 196}, 1, 0.5f},
        {"head outside, three-point", BQ_DETECT_POSITION::ThreePoint, {50, 196, 196, 195}, 1, 0.75f},
    };
    for (const auto& c : cases) {
        Platform.TrackPosition = c.Position;
        RunLive(Walk(c.Xs));
        EXPECT_EQ(std::pair(Zone("right").Visits, Zone("right").Latency), std::pair(c.Visits, c.Latency)) << c.What;
    }
}

TEST_F(Analysis, AnImmobileWindowLeavesTheLargerOfTheDistanceBeforeItAndItsLastStep) {
    // The manual's example: 15 frames a second make windows of 3 points, 25 mm/s allows 6.25 mm in each, and every
    // step of the jitter is 2 mm. Resting from the start keeps the first window's last step; after a walk of 40 mm,
    // the rest takes its whole distance back.
    Record.FrameRate = 15;
    Platform.MobilityThreshold = 25;
    const std::pair<std::vector<int>, float> cases[] = {{{40, 41, 40, 41, 40, 41}, 2}, {{40, 50, 60, 61, 60, 61}, 40}};
    // In the first walk the opening window leaves 2 mm, its last step. The second window moves 6
    // mm, within the 6.25, and leaves the larger of 2 and 2. In the second walk the opening window
    // covers 40 mm and counts in full; the rest adds another 6, and the result goes back to 40.
    for (const auto& [xs, distance] : cases) {
        RunLive(Walk(xs));
        EXPECT_EQ(Track().Distance, distance) << xs[1];
    }
}

TEST_F(Analysis, AnImmobileWindowCountsAQuarterSecondAtAnyFrameRate) {
    // At 15 frames a second, 12 points make four windows of 3. At 30, a window has 7 points, and
    // 25 hold three full ones. At 2, each of the three resting steps counts as a quarter second
    // although it lasts half a second.
    const std::tuple<int, int, float> cases[] = {{15, 12, 0.75f}, {30, 25, 0.75f}, {2, 4, 0.75f}};
    for (const auto& [frameRate, restingPoints, immobility] : cases) {
        Record.FrameRate = frameRate;
        std::vector<int> xs(restingPoints, 50);
        if (frameRate == 15)
            xs[10] = 60;  // Spoils the fourth window.
        // Steps of 10 pixels are 20 mm, far more than the 4 a window may hold, so the walk adds no
        // immobility.
        xs.insert(xs.end(), {60, 70, 80, 90, 80, 70, 60});
        RunLive(Walk(xs));
        EXPECT_EQ(Track().Immobility, immobility) << frameRate;
    }
}

TEST_F(Analysis, EveryIndexStaysFiniteWithoutLengthAreaOrTime) {
    Channel.SetRuler(std::make_shared<CRuler>("A", 50, 50, 10));
    Channel.CalibrationValue = 0;
    Channel.AddZone(RectZone("object", ZoneAttribute::Interest, 50, 50, 50, 50));
    Record.FrameRate = 0;
    RunLive({AnimalAt(0, 50, 50, 0, 0), AnimalAt(0, 100, 50, 0, 0), AnimalAt(0, 50, 50, 0, 0)});
    // One infinity or NaN among the indices makes the whole sum non-finite, so a single check
    // covers them all.
    for (const ZoneStatistics& z : {Track(), Zone("left")})
        EXPECT_TRUE(std::isfinite(z.Distance + z.Duration + z.Speed + z.MaxSpeed + z.DistanceRate + z.DurationRate +
                                  z.StillDurationRate + z.LatencyDistance));
    EXPECT_EQ(Live.GetInterestValues(0).AverageDistance, 25);
}

TEST_F(Analysis, ACameraThatMissedPartOfARestCountsTheWholeRestAndAFarOffTimeStaysFinite) {
    // At 15 frames a second: a walk of 1 s, a rest of 2 s and a walk of 1 s, and the same with the middle second of the
    // rest unseen.
    Record.FrameRate = 15;
    std::vector<int> xs;
    for (int step = 0; step <= 15; ++step)
        xs.push_back(40 + 5 * step);
    xs.insert(xs.end(), 30, xs.back());
    for (int step = 1; step <= 15; ++step)
        xs.push_back(xs.back() + 5);
    const std::vector<TrackPoint> seen = Walk(xs);
    RunLive(seen);
    // Copied, because Track() returns a reference and the next run uses the same analysis.
    const ZoneStatistics whole = Track();
    // Makes sure that a real rest was counted, or the comparison below would prove little.
    ASSERT_GT(whole.Immobility, 1.5f);

    std::vector<TrackPoint> gap;
    // This drops points 23 to 36, counted from 0, and leaves a gap of exactly one second, from
    // 22/15 to 37/15 s.
    std::ranges::copy_if(seen, std::back_inserter(gap),
                         [](const TrackPoint& point) { return point.Time < 1.5f || point.Time > 2.45f; });
    RunLive(gap);
    EXPECT_EQ(std::tuple(Track().Duration, Track().Distance, Track().Immobility, Track().MaxSpeed),
              std::tuple(whole.Duration, whole.Distance, whole.Immobility, whole.MaxSpeed));

    // The largest float is still finite, but scaling it up or adding much to it would overflow to
    // infinity.
    gap.back().Time = std::numeric_limits<float>::max();
    RunLive(gap);
    for (const float index :
         {Track().Distance, Track().Speed, Track().Immobility, Track().MaxSpeed, Track().StillDurationRate})
        EXPECT_TRUE(std::isfinite(index)) << index;
}

TEST_F(Analysis, StartsAndEndsByTheClockWhenTheAnimalIsUnseen) {
    Platform.StartDelay = 5;
    Platform.EndDelay = 60;
    Live.StartLive(Platform, Record, StartMode::Manual, 100);
    // The delay has to be exceeded: 5 s after the start at 100 is not enough, 5.1 s is.
    EXPECT_FALSE(Live.CheckStart(Platform, 105));
    EXPECT_TRUE(Live.CheckStart(Platform, 105.1f));

    Live.StartLive(Platform, Record, StartMode::Automatic, 100);
    // In automatic mode CheckStart stays false however late it is, and the start comes from
    // CheckDelays.
    EXPECT_FALSE(Live.CheckStart(Platform, 200));
    EXPECT_EQ(Live.CheckDelays(Platform, Record, 105), DelayCheck::Nothing);
    EXPECT_EQ(Live.CheckDelays(Platform, Record, 106), DelayCheck::Started);
    // The end delay counts from this start time, so the 60 s run out after 166 and not after 160.
    Record.StartTime = 106;
    EXPECT_EQ(Live.CheckDelays(Platform, Record, 166), DelayCheck::Nothing);
    EXPECT_EQ(Live.CheckDelays(Platform, Record, 166.1f), DelayCheck::TimeOver);
}

TEST_F(Analysis, TheEndTimeEndsTheTestAtAPointThatCountsButReportsNothing) {
    Platform.EndDelay = 1;
    RunLive(Walk(ThereAndBack));
    // The points at 0, 0.25, 0.5, 0.75 and 1 s are kept. The one at exactly the end time is
    // included and ends the run.
    EXPECT_EQ(Record.Points.GetCount(), 5);
    // The last point enters "right", as the stored points say when they are recomputed; the operator is not told.
    EXPECT_THAT(Events, testing::IsEmpty());
    EXPECT_EQ(std::pair(Zone("right").Visits, Zone("right").Latency), std::pair(1, 1.0f));
    EXPECT_EQ(Live.Trigger.ValidLatency, kNotYet);

    Platform.Trigger = CEventOption{"上台", "right", 60};
    Live.Recompute(Platform, Record);
    EXPECT_EQ(Live.Trigger.ValidLatency, kNotYet) << "the trigger did not watch this test";
    // The trigger asks for 60 s in "right", which a test of 1 s cannot give. The entry and the end
    // of the test both fall at 1 s.
    RunLive(Walk(ThereAndBack));
    EXPECT_EQ(Live.Trigger.ValidLatency, 1);
}

TEST_F(Analysis, TheTriggerFiresOnAnUnbrokenStayAndKeepsItsLatencyOnRecomputing) {
    Platform.Trigger = CEventOption{"上台", "right", 1};
    // The point at 103 has only 0.8 of the animal in the zone and breaks the first stay. The next
    // stay runs from 1.25 s and completes its second at 2.25 s. The event carries the time of
    // completion, the latency that of the stay's beginning.
    RunLive(Walk({50, 150, 150, 150, 103, 150, 150, 150, 150, 150, 150, 150}));
    EXPECT_EQ(Events.last(), "有效进入事件关联区域@2.25");
    Live.Recompute(Platform, Record);
    EXPECT_EQ(Live.Trigger.ValidLatency, 1.25f);

    Platform.Trigger = CEventOption{"any", "no such zone", 0};  // Falls back on the outline.
    RunLive(Walk({250, 250, 250, 250}));
    EXPECT_THAT(Events, ElementsAre("有效进入事件关联区域@0.5"));
}

TEST_F(Analysis, AnOpenEndedTestKeepsItsZonesAndItsFirstTriggerPastBothEnds) {
    Platform.EndDelay = 1;
    Platform.Trigger = CEventOption{"上台", "right", 0};
    // The trigger and the end time would each have stopped an ordinary test. Here zone entries go
    // on being reported after 1 s, and the second stay in "right" neither fires the trigger again
    // nor moves its latency.
    RunLive(Walk({50, 150, 150, 150, 50, 50, 150, 150, 150}), /*openEnded=*/true);
    EXPECT_THAT(Events, ElementsAre("有效进入事件关联区域@0.5", "进入区域:right@0.5", "进入区域:left@1.25",
                                    "进入区域:right@1.75"));
    EXPECT_EQ(Live.Trigger.ValidLatency, 0.25f);
}

TEST_F(Analysis, LiveAndWholeTrackPassesGiveTheSameRecords) {
    AddCellArena(Platform, "B", 2);
    Record.SetChannel("B");
    Record.FrameRate = 25;
    Platform.MobilityThreshold = 25;
    constexpr int kPoints = 6000;
    // Run out of points, or ended by the end time or by the trigger, inside a cell.
    const struct {
        // In the table below, 100 s at 25 frames a second gives 2501 points, because those at 0
        // and at 100 s both count. A count of 0 marks the ending by trigger, where only an upper
        // bound is checked.
        int EndDelay;
        std::optional<CEventOption> Trigger;
        int Points;
    } endings[] = {{600, {}, kPoints}, {100, {}, 2501}, {600, CEventOption{"停留", "Zone1", 2}, 0}};
    for (const auto position : {BQ_DETECT_POSITION::CentreOfGravity, BQ_DETECT_POSITION::ThreePoint}) {
        for (const auto& ending : endings) {
            Platform.TrackPosition = position;
            Platform.EndDelay = ending.EndDelay;
            Platform.Trigger = ending.Trigger;
            RunLive(RoamingTrack(kPoints, 25));
            const QString what =
                QString("mode %1, %2 points").arg(static_cast<int>(position)).arg(Record.Points.GetCount());
            if (ending.Points > 0)
                EXPECT_EQ(Record.Points.GetCount(), ending.Points) << what.toStdString();
            else
                EXPECT_LT(Record.Points.GetCount(), kPoints / 2) << what.toStdString();
            // A fresh analysis has only the stored record and the platform to work from, so it
            // cannot borrow anything from the live pass.
            CTrackAnalysis whole;
            whole.Recompute(Platform, Record);

            EXPECT_EQ(whole.GetTrackStatistics(), Track()) << what.toStdString();
            // This and the check on visits below keep the comparison from passing on empty
            // statistics.
            EXPECT_GT(Track().Immobility, 5);
            for (int zone = 0; zone < 4; ++zone) {
                EXPECT_EQ(whole.GetZoneStatistics(zone), Live.GetZoneStatistics(zone)) << what.toStdString();
                EXPECT_GT(Live.GetZoneStatistics(zone).Visits, 0);
            }
            for (int object = 0; object < 2; ++object)
                EXPECT_EQ(whole.GetInterestValues(object), Live.GetInterestValues(object)) << what.toStdString();
            const bool byHead = position == BQ_DETECT_POSITION::ThreePoint;
            // The wording of the event depends on the mode: in three-point mode it is the head
            // that enters an object's zone.
            EXPECT_FALSE(Events.filter(byHead ? "头部进入感兴趣区域:" : "进入感兴趣区域:").isEmpty());
        }
    }
}

TEST_F(Analysis, SegmentsHoldTheirOwnSumsAndTheWholeTrialsLatencies) {
    Platform.AddTimeSegment("first", 0, 1);
    Platform.AddTimeSegment("rest", 1, 60);
    Platform.AddTimeSegment("empty", 1, 1);
    // These begin at 3 s, after the trial has ended at 2.25 s.
    for (int late = 0; late < 9; ++late)
        Platform.AddTimeSegment(QString("late %1").arg(late), 3, 60);
    RunLive(Walk(ThereAndBack));
    CTimeSegmentAnalyzer analyzer(Platform);
    analyzer.Bind(Record, Live);
    analyzer.Run();
    const auto& segments = analyzer.GetSegments();
    // Fatal on purpose, since the checks below index up to segment 11.
    ASSERT_EQ(segments.size(), 12);

    // Points 1 to 4, and points 5 to 9. The speed window still closes at the trial's eighth point.
    const auto sums = [](const ZoneStatistics& z) {
        return std::tuple(z.Duration, z.Distance, z.Immobility, z.MaxSpeed);
    };
    // The first segment holds the steps of 20, 20 and 40 pixels, which are 160 mm. The second has
    // 20, 62 and 20, with the 2 pixels of the rest left out.
    EXPECT_EQ(sums(segments[0].Indices.GetTrackStatistics()), std::tuple(0.75f, 160, 0, 0));
    EXPECT_EQ(sums(segments[1].Indices.GetTrackStatistics()), std::tuple(1, 204, 0.25f, 62));
    EXPECT_EQ(sums(segments[2].Indices.GetTrackStatistics()), std::tuple(0, 0, 0, 0));

    const auto right = [&](int segment) { return *segments[segment].Indices.GetStatisticsByName("right"); };
    // The entry at 1 s falls on the border between the segments and counts in the earlier one
    // only.
    EXPECT_EQ(std::pair(right(0).Visits, right(1).Visits), std::pair(1, 0));
    EXPECT_EQ(right(2).MaxVisitDuration, 0);
    // A segment beyond the trial's end gives the special value, while the empty one inside the
    // trial gives 0.
    EXPECT_EQ(right(11).MaxVisitDuration, ZoneStatistics::kNoLongestVisit);
    for (const int segment : {0, 1, 2, 11})
        EXPECT_EQ(std::tuple(right(segment).Latency, right(segment).FirstLeaveTime, right(segment).LatencyDistance),
                  std::tuple(1, 2, 200));
}
