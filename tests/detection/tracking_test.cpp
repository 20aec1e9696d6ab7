/*
 * Plays scenes over many frames and checks that the track stays on the first animal, or stays
 * empty, among distractions. Props and paths read the same clock as the frames, so scenery and
 * animals change in step. The order of calls matters: each plays on from where the last stopped,
 * and SkipUntil marks stretches where the result is left open.
 */
#include "detector_rig.h"

namespace {

struct Tracking : DetectorRig {
    /// An object of the animal's own shade in an interest zone.
    void PlaceObject(int radius) {
        // The radius is captured by value because the lambda is still called after this method has
        // returned.
        View.Props = [=](cv::Mat& floor) { cv::circle(floor, {160, 120}, radius, 30, cv::FILLED); };
        const int reach = radius + 3;
        Detector.SetInterestZone(Channel, std::array{EllipseRaster({160 - reach, 120 - reach, 2 * reach, 2 * reach})});
    }
};

/// A dark corner, the foot of a wall, and a faint stain just over the threshold.
void Clutter(cv::Mat& floor) {
    // Corner and wall, at 50 and 40, lie inside the channel's range of 0 to 90, so the threshold
    // alone would let them through. The stain's core at 94 misses it by four greys.
    cv::fillConvexPoly(floor, std::vector<cv::Point>{{0, 0}, {80, 0}, {0, 80}}, 50);
    floor.rowRange(222, 240) = 40;
    cv::circle(floor, {260, 60}, 40, 108, cv::FILLED);
    cv::circle(floor, {260, 60}, 18, 94, cv::FILLED);
}

TEST_F(Tracking, AnEmptyArenaReportsNothingWhenAWallDarkensOrTheLightGoesOut) {
    View.Props = [&](cv::Mat& floor) {
        Clutter(floor);
        // The patch darkens by 8 greys a second and comes within the threshold at 3.75 s, shortly
        // before the whole floor goes dark.
        cv::ellipse(floor, {0, 150}, {30, 45}, 0, 0, 360, 120 - 8 * Now(), cv::FILLED);
        if (Now() > 4)
            floor *= 0.1;
    };
    ExpectNothingUntil(8);
}

TEST_F(Tracking, AnAnimalThatFreezesWhereAHandPutItIsFoundWhenTheHandHasGone) {
    View.Props = [&](cv::Mat& floor) {
        // The hand covers the animal until 1 s, then withdraws upwards at 150 pixels a second. Its
        // lower edge, at reach + 20, leaves the frame after about 2.1 s.
        const int reach = cvRound(150 - 150 * std::max(0.0, Now() - 1));
        cv::ellipse(floor, {160, reach - 50}, {45, 70}, 0, 0, 360, 60, cv::FILLED);
    };
    View.Animals = {{RestingAt({160, 140})}};
    SkipUntil(2.3);
    ExpectFollowedUntil(6);
}

TEST_F(Tracking, DarkWallsAndFloorLinesDoNotPullAtAnAnimalThatTouchesThem) {
    View.Props = [](cv::Mat& floor) {
        Clutter(floor);
        floor.colRange(150, 153) = 30;
    };
    View.Animals = {{WalkingThrough({{0, {230, 150}}, {2, {55, 45}}, {4, {60, 213}}, {6, {260, 213}}})}};
    ExpectFollowedUntil(6.5, 3);
}

TEST_F(Tracking, DroppingsReflectionsAndShadowsDoNotTakeTheTrackAway) {
    const AnimalPath path = WalkingThrough({{0, {70, 150}}, {2, {220, 150}}});
    // The reflection keeps 34 pixels above the animal at grey 75, dark enough to be a candidate
    // itself.
    const auto reflection = [=](double seconds) { return AnimalPose{path(seconds)->Centre - cv::Point2d(0, 34)}; };
    View.Animals = {{path}, {.Path = reflection, .Length = 66, .Grey = 75, .TailLength = 0}};
    View.Props = [&](cv::Mat& floor) {
        if (Now() > 1)
            cv::circle(floor, {110, 160}, 6, 20, cv::FILLED);
        if (Now() > 3)
            cv::circle(floor, {cvRound(80 * Now() - 200), 55}, 36, 70, cv::FILLED);
    };
    ExpectFollowedUntil(6);
}

TEST_F(Tracking, AnAnimalInAHiddenZoneIsMissedRatherThanReplacedByItsDropping) {
    Detector.SetHiddenZone(Channel, std::array{RectRaster({180, 0, 140, 240})});
    View.Animals = {{WalkingThrough({{0, {80, 100}}, {2, {260, 100}}, {3, {260, 160}}, {5, {80, 160}}})}};
    View.Props = [&](cv::Mat& floor) {
        if (Now() > 1)
            cv::circle(floor, {160, 120}, 6, 20, cv::FILLED);
    };
    // The animal passes x = 180 at about 1.1 s and comes back over it at about 3.9 s. In between
    // only the dropping is in view, and it must not be reported.
    SkipUntil(1.5);
    ExpectNothingUntil(3.4);
    SkipUntil(4.3);
    ExpectFollowedUntil(5.5);
}

TEST_F(Tracking, ARestingAnimalNeverFadesIntoTheScenery) {
    View.Animals = {{WalkingThrough({{8, {100, 120}}, {9, {200, 120}}})}};
    ExpectFollowedUntil(9);
}

TEST_F(Tracking, AnAnimalThatWalksWinsTheTrackFromAStillLookAlike) {
    View.Animals = {{WalkingThrough({{0.5, {70, 60}}, {3, {260, 60}}})}, {RestingAt({160, 170}), 70}};
    // The glance settles on the still animal first, so the walking one has to win the track from
    // it by 2 s.
    EXPECT_NEAR(Glance().value().Body.y, 170, 2);
    SkipUntil(2);
    ExpectFollowedUntil(4);
}

TEST_F(Tracking, AnAnimalThatFillsANarrowArmIsFoundAtOnce) {
    Detector.SetContour(Channel, RectRaster({5, 111, 310, 19}));
    View.Animals = {{RestingAt({160, 120})}};
    ExpectFollowedUntil(0.5);
}

TEST_F(Tracking, AStillObjectIsNotTheAnimalButAnAnimalOnItIs) {
    // The larger object swallows the animal whole, so that only its being there can be told.
    for (const auto& [radius, tolerance] : {std::pair(15, 7), std::pair(45, 80)}) {
        SCOPED_TRACE(radius);
        PlaceObject(radius);
        View.Animals.clear();
        // Restarting the clock replays the paths from their beginning for the second object.
        Frame = 0;
        ExpectNothingUntil(1);
        View.Animals = {{WalkingThrough({{1, {60, 120}}, {2.5, {160, 120}}, {7, {160, 120}}, {8.5, {270, 120}}})}};
        // At 1.2 s the animal is at x = 73, still clear of either object, so the usual tolerance
        // applies. The wider one covers its stay on the object.
        ExpectFollowedUntil(1.2);
        ExpectFollowedUntil(8.4, tolerance);
        ExpectFollowedUntil(9.5);
    }
}

TEST_F(Tracking, AnAnimalThatComesOffAnObjectElsewhereIsTakenUpAgain) {
    PlaceObject(70);
    View.Animals = {{WalkingThrough({{0, {45, 120}}, {1.5, {160, 120}}, {3, {280, 170}}})}};
    SkipUntil(3);
    // By 3 s the animal is 130 pixels from the centre of the object, whose radius is 70, on the
    // side away from where it went on.
    ExpectFollowedUntil(3.5);
}

TEST_F(Tracking, AnAnimalRestingInAnInterestZoneIsKnownByItsTail) {
    Detector.SetInterestZone(Channel, std::array{RectRaster({100, 80, 120, 80})});
    View.Animals = {{RestingAt({160, 120})}};
    ExpectFollowedUntil(0.5);
}

}  // namespace
