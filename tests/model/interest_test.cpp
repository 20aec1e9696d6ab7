/*
 * Feeds made-up tracks point by point into CInterestAreaIndex and compares the contacts,
 * latencies, distances and approach times it has added up. Object builds the index over one square
 * zone, and Visit turns a string into points half a second apart, so the order of the characters
 * is the course of the trial. The index keeps state between calls of Update, which is why the
 * tests build a fresh one for each case. Two tests call Update themselves, because step length or
 * body coverage is what they vary.
 */
#include <numbers>

#include <gmock/gmock.h>

#include "model/analysis/interest_area_index.h"
#include "support/model_builders.h"

namespace {

/// The object's centroid is (119, 119), and a pixel is 2 mm.
CInterestAreaIndex Object(BQ_DETECT_POSITION position = BQ_DETECT_POSITION::CentreOfGravity) {
    // Columns 100 to 139 average 119.5, cut to 119, so the far points of Visit at x = 19 are 100
    // pixels or 200 mm away.
    return {RectZone("object", ZoneAttribute::Interest, 100, 100, 140, 140), 2, position};
}

/// One point every half second from 0.5 s on, at x = `near` for '#' and far off otherwise. Returns the times at which
/// contacts closed.
std::vector<float> Visit(CInterestAreaIndex& index, std::string_view pattern, int near) {
    std::vector<float> closed;
    float time = 0;
    for (const char place : pattern)
        if (index.Update(AnimalAt(time += 0.5f, place == '#' ? near : 19, 119)))
            closed.push_back(time);
    return closed;
}

}  // namespace

TEST(InterestZone, ShortGapsBelongToTheContactAndAnOpenContactIsNotCounted) {
    // In at 1.0, out at 2.0 for a gap of exactly 2 s, in at 4.5, out at 5.0; in again at 8.0 until the end.
    CInterestAreaIndex index = Object();
    // At 4.0 the first gap is exactly 2 s long and the animal is back at 4.5, so the contact goes
    // on. After 5.0 the gap reaches 2 s at 7.0 and exceeds it at 7.5, where the contact closes.
    EXPECT_THAT(Visit(index, ".##.....#......##", 119), testing::ElementsAre(7.5f));
    const InterestValues values = index.GetValues();
    EXPECT_EQ(values.TouchTimes, 1);
    EXPECT_EQ(values.Latency, 1.0f);
    EXPECT_EQ(values.TouchDuration, 4.0f);
    // Occupation adds up the steps with the animal inside at both ends: 1.0 to 1.5 and 8.0 to 8.5.
    // The second counts although its contact is still open.
    EXPECT_EQ(values.OccupyDuration, 1.0f);
    EXPECT_EQ(values.MaxDistance, 200);
    EXPECT_EQ(values.MinDistance, 0);
    EXPECT_FLOAT_EQ(values.AverageDistance, 200.0f * 12 / 17);
    EXPECT_EQ(values.HeadTouchTimes, 0);
}

TEST(InterestZone, TheTrackingModeChoosesBetweenBodyAndHead) {
    // At x = 96 exactly a tenth of the body is inside, and the head; at 143 three tenths, without the head.
    const std::tuple<BQ_DETECT_POSITION, int, int, int> cases[] = {{BQ_DETECT_POSITION::CentreOfGravity, 96, 0, 0},
                                                                   {BQ_DETECT_POSITION::CentreOfGravity, 143, 1, 0},
                                                                   {BQ_DETECT_POSITION::ThreePoint, 96, 0, 1},
                                                                   {BQ_DETECT_POSITION::ThreePoint, 143, 0, 0}};
    for (const auto& [position, x, body, head] : cases) {
        CInterestAreaIndex index = Object(position);
        // The animal is out from 1.5 on and the gap passes 2 s at 4.0, the sixth dot; with fewer
        // dots the contact would stay open and uncounted.
        Visit(index, "##......", x);
        EXPECT_EQ(std::pair(index.TouchTimes, index.HeadTouchTimes), std::pair(body, head)) << x;
        EXPECT_EQ(index.HeadLatency, head ? 0.5f : -1);
    }
}

TEST(InterestZone, AnApproachIsLongFarAndStraightEnough) {
    const struct {
        const char* What;
        float Time;
        QPoint Step;
        float Counted;
    } cases[] = {
        {"dead straight, from afar", 1.5f, {-300, 0}, 1.5f},
        {"exactly a second", 1.0f, {-300, 0}, 0},
        {"exactly ten pixels", 1.5f, {-10, 0}, 0},
        {"59 degrees off", 1.25f, {-60, 100}, 1.25f},
        {"61 degrees off", 1.5f, {-55, 100}, 0},
        {"away", 1.5f, {20, 0}, 0},
    };
    for (const auto& c : cases) {
        CInterestAreaIndex index = Object();
        index.Update(AnimalAt(0, 619, 119));
        // The start is 500 pixels right of the centroid, so a step to the left is an approach.
        // atan(100 / 60) is 59° and passes; atan(100 / 55) is 61° and does not.
        index.Update(AnimalAt(c.Time, 619 + c.Step.x(), 119 + c.Step.y()));
        EXPECT_EQ(index.MovingTowordsTime, c.Counted) << c.What;
    }
}

TEST(InterestZone, AStraightLineAlwaysHasAnAngleNearZero) {
    // Rounding can push the cosine of parallel vectors past 1, where acos gives NaN; NaN compares
    // false, so ASSERT_LT catches that too. Starting x at 1 keeps both vectors from having zero
    // length.
    for (int x = 1; x < 60; ++x)
        for (int y = 0; y < 60; ++y)
            ASSERT_LT(VectorAngle({0, 0}, {x * 11, y * 11}, {x * 7, y * 7}), 1e-3f) << x << ' ' << y;
    EXPECT_EQ(VectorAngle({3, 3}, {3, 3}, {9, 9}), std::numbers::pi_v<float>);
}

TEST(InterestZone, StoredValuesComeBackUnchanged) {
    const InterestValues stored{1, 2, 3.5f, 4, 50.005f, 6.1f, 7.7f, 8, 9, 10, 11.25f};
    CInterestAreaIndex index(RectZone("thin", ZoneAttribute::Interest, 5, 5, 5, 5), 0.37f, {});
    index.SetValues(stored);
    EXPECT_EQ(index.GetValues(), stored);
}

TEST(InterestZone, AnAnimalOccupiesTheZoneFrom99PercentCoverageOn) {
    // The box pokes out of the object by one column: 9 of its 11 × 10 pixels a row are inside.
    const auto covering = [](float time, int pixelsInside, int area) {
        TrackPoint point = AnimalAt(time, 137, 115);
        point.BoxLeft = 132;
        point.BoxTop = 110;
        point.BoxRight = 142;
        point.BoxBottom = static_cast<std::int16_t>(110 + pixelsInside / 9);
        point.Area = area;
        return point;
    };
    const struct {
        int Inside, Area;
        float Coverage, Occupied;
    } cases[] = {{99, 100, 0.99f, 0.5f}, {90, 100, 0.9f, 0}, {99, 99, 1, 0.5f}, {99, 101, 99 / 101.0f, 0}};
    for (const auto& c : cases) {
        CInterestAreaIndex index = Object();
        const TrackPoint before = covering(0.5f, c.Inside, c.Area);
        ASSERT_EQ(CoverageOf(*RectZone("object", ZoneAttribute::Interest, 100, 100, 140, 140), before), c.Coverage);
        index.Update(before);
        index.Update(AnimalAt(1, 119, 119));
        // This step ends outside and adds nothing, so the 0.5 s can only come from the step before
        // it, which needs its first point covered: 0.99 is enough, 99 / 101 = 0.98 is not.
        index.Update(AnimalAt(1.5f, 19, 119));
        EXPECT_EQ(index.OccupyDuration, c.Occupied) << c.Inside << " of " << c.Area;
    }
}
