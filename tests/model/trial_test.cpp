/*
 * Checks what a trial records and how its path is drawn. The log tests place events on the borders
 * of a time window, the record test walks through running, tested and stored in that order, and
 * the path tests first thin a track to a few points and then read single pixels of a finished
 * picture.
 */
#include <gmock/gmock.h>
#include <opencv2/core.hpp>

#include "model/trial/track_path.h"
#include "model/trial/track_record.h"
#include "support/model_builders.h"
#include "support/printers.h"

using testing::ElementsAre;

TEST(EventLog, CountsAndSumsStrictlyInsideAWindowOrFromTheTrialsStart) {
    CPlatformChannel channel("A");
    channel.EventKeys.Set(true, 'C', "理毛", {});
    channel.EventKeys.Set(true, 'A', "站立", {});
    CEventLog log;
    for (const float start : {10.0f, 10.5f, 19.0f, 20.0f})
        log.Add(EventKind::ManualKey, "理毛", start, start / 10);
    log.Add(EventKind::ZoneEntry, "理毛", 15, 7);

    // Events at 10.5, 15 and 19 count, those on the borders 10 and 20 do not. The durations take
    // manual keys alone, 1.05 + 1.9 = 2.95, and are listed by letter, so A with 0 comes before C.
    EXPECT_EQ(log.CountInWindow("理毛", 10, 20), 3);
    EXPECT_THAT(log.DurationsByKey(channel, 10, 20), ElementsAre(0, testing::FloatEq(2.95f)));
    EXPECT_EQ(log.GetAll().back().Duration, -1);

    // A key held into the test is dated at its start.
    log.Add(EventKind::ManualKey, "理毛", 0, 1.5f);
    // A window from 0 includes an event at exactly 0, unlike one from 10, which still leaves out
    // the event at 10. The sum becomes 1.5 + 1 + 1.05 + 1.9 = 5.45.
    EXPECT_EQ(log.CountInWindow("理毛", 0, 20), 5);
    EXPECT_THAT(log.DurationsByKey(channel, 0, 20), ElementsAre(0, testing::FloatEq(5.45f)));
    EXPECT_EQ(log.CountInWindow("理毛", 10, 20), 3);
}

TEST(TrackRecord, GivesUpItsBuffersOnlyOnceTheyAreStored) {
    CTrackRecord record("mouse");
    record.StartTime = 100;
    record.PushPoint(100.5f, {});
    record.PushPoint(103, {});
    record.ReleaseBuffers();  // Running.
    record.MarkTested();
    record.ReleaseBuffers();  // Not stored yet.
    // The duration is last time minus first, 3 - 0.5, so it also proves that both points outlived
    // the two refused releases.
    record.ComputeDuration();
    EXPECT_EQ(record.Points.GetAll().front().Time, 0.5f);
    EXPECT_EQ(record.TrackDuration, 2.5f);

    record.HasUnsavedData = false;
    record.ReleaseBuffers();
    EXPECT_TRUE(record.IsEmpty());
}

TEST(TrackPath, KeepsOddPointsThatMovedAndTheLast) {
    TrackPointArray points;
    // Index 1 is exactly 10 away, index 2 is even, index 3 is kept.
    for (const QPoint at : {QPoint(100, 100), QPoint(105, 105), QPoint(300, 300), QPoint(200, 100), QPoint(200, 200)})
        points.Push(AnimalAt(0, at.x(), at.y()));
    const auto path = ThinTrackPath(points);
    // Three points stay, and each of the two pieces between them is drawn as 201 points.
    ASSERT_EQ(path.size(), 2 * 201);
    EXPECT_EQ(path[0], cv::Point(100, 100));
    EXPECT_EQ(path[201], cv::Point(200, 100));
    // The first piece's control points are (100, 85) and (185, 85).
    EXPECT_EQ(path[100], cv::Point(144, 88));
    EXPECT_LE(cv::norm(path.back() - cv::Point(200, 200)), 1.5);
}

TEST(TrackPath, IsNotDrawnInInterestOrHiddenZonesOrOutsideTheOutline) {
    CPlatform platform;
    CPlatformChannel& channel = AddArena(platform, "A", 0, 0, 150, 40);
    channel.AddZone(RectZone("object", ZoneAttribute::Interest, 40, 0, 60, 40));
    channel.AddZone(RectZone("shelter", ZoneAttribute::Hidden, 90, 0, 110, 40));
    CTrackRecord record("mouse");
    record.SetChannel("A");
    cv::Mat picture(40, 200, CV_8UC3, cv::Scalar::all(0));
    EXPECT_FALSE(record.DrawPath(picture, platform));

    record.AddPoint(AnimalAt(0, 10, 20));
    record.AddPoint(AnimalAt(1, 10, 20));
    record.AddPoint(AnimalAt(2, 190, 20));
    ASSERT_TRUE(record.DrawPath(picture, platform));
    const cv::Vec3b red(0, 0, 255), green(0, 255, 0), blue(255, 0, 0), white(255, 255, 255);
    const std::pair<int, cv::Vec3b> colours[] = {{8, red},     {30, green},  {50, white}, {75, green},
                                                 {100, white}, {170, white}, {190, blue}};
    // The picture started black, so white shows that the background was painted. The blue end mark
    // at 190 appears although it lies outside the outline, where the line itself is left out.
    for (const auto& [x, colour] : colours)  // Truncation lets the line waver between two rows.
        EXPECT_TRUE(colour == white ? picture.at<cv::Vec3b>(19, x) == white && picture.at<cv::Vec3b>(20, x) == white
                                    : picture.at<cv::Vec3b>(19, x) == colour || picture.at<cv::Vec3b>(20, x) == colour)
            << x;
}
