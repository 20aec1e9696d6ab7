/*
 * Draws animals at known poses and compares the detector's head, body and third point with the
 * snout, centre and tail base of the drawing. Calls that play frames share the rig's frame
 * counter, so each continues at the scene time where the last one stopped, with the detector's
 * memory intact. Glance clears that memory first.
 */
#include <numbers>

#include "detector_rig.h"

namespace {

using std::numbers::pi;

struct Landmarks : DetectorRig {
    // The head counts as forward when it is nearer the drawn snout than the drawn tail base.
    // value() throws on an empty result, so a missed animal cannot pass as facing either way.
    bool FacesForward(const std::optional<BQ_MouseTarget>& target) const {
        const SceneAnimal& animal = View.Animals[0];
        return Distance(target.value().Head, animal.Snout(Pose())) < Distance(target->Head, animal.TailBase(Pose()));
    }

    void ExpectFacingUntil(double seconds, bool forward) {
        PlayUntil(seconds, [&](const auto& target) { EXPECT_EQ(FacesForward(target), forward); });
    }
};

TEST_F(Landmarks, OneFrameGivesCentreSnoutAndTailBaseOfAnyAnimalInAnyDirection) {
    View.Size = {480, 480};
    Detector.SetContour(Channel, RectRaster({0, 0, 480, 480}));
    Detector.SetMouseSize(4, 400, 4, 400);
    for (const bool light : {false, true}) {
        View.FloorGrey = light ? 30 : 200;
        Detector.SetBinaryMinThresh(Channel, light ? 130 : 0);
        Detector.SetBinaryMaxThresh(Channel, light ? 255 : 100);
        for (const double length : {15, 25, 60, 200}) {
            // Steps of 0.9 rad give seven headings from 0 to 5.4, and only the first lies along an
            // axis.
            for (double heading = 0; heading < 2 * pi; heading += 0.9) {
                SCOPED_TRACE(testing::Message() << "light " << light << ", " << length << " px, heading " << heading);
                const AnimalPose pose{{240.3, 239.6}, heading};
                const SceneAnimal animal{RestingAt(pose.Centre, heading), length, light ? 220 : 30};
                View.Animals = {animal};
                const std::optional<BQ_MouseTarget> target = Glance();
                ASSERT_TRUE(target);
                EXPECT_LE(Distance(target->Body, pose.Centre), 1.2 + 0.01 * length);
                EXPECT_LE(Distance(target->Head, animal.Snout(pose)), 2.2 + 0.01 * length);
                EXPECT_LE(Distance(target->Third, animal.TailBase(pose)), 2 + 0.04 * length);
                EXPECT_LE(std::max(target->Box.width, target->Box.height), 1.05 * length + 1);
                // The margin grows with the length: 10800 ± 600 pixels at length 200, about 61 ±
                // 17 at length 15.
                EXPECT_NEAR(target->Area, 0.27 * length * length, 0.01 * length * length + length);
            }
        }
    }
}

TEST_F(Landmarks, TheHeadLeadsThroughAFullTurnWithOrWithoutATail) {
    View.Noise = 10;
    for (const double tail : {0.8, 0.0}) {
        // The clock is not reset, so the tailless round starts at 2 s with the detector still
        // remembering the tailed one.
        View.Animals = {{.Path = Circling({160, 120}, 50, 2), .TailLength = tail}};
        ExpectFacingUntil(Now() + 2, true);
    }
}

TEST_F(Landmarks, BackingUpDoesNotTurnTheAnimalRound) {
    View.Animals = {{[](double seconds) { return AnimalPose{{200 - 25 * seconds, 120}}; }}};
    ExpectFacingUntil(2, true);
}

TEST_F(Landmarks, MovementSettlesWhichEndOfAnEvenShapeIsTheHead) {
    double x = 160;
    View.Props = [&](cv::Mat& floor) { cv::ellipse(floor, {cvRound(x), 120}, {28, 11}, 0, 0, 360, 30, cv::FILLED); };
    for (const int way : {1, -1}) {
        const double turned = Now();
        PlayUntil(turned + 1.6, [&](const auto& target) {
            // The ellipse is the same at both ends, so only its motion of 5 pixels a frame can
            // tell them apart. The first 1.2 s after each reversal are not judged; then the head
            // must lead by more than 50 of the 56 pixels.
            EXPECT_TRUE(Now() < turned + 1.2 || way * (target.value().Head.x - target->Third.x) > 50);
            x += 5 * way;
        });
    }
}

TEST_F(Landmarks, ShapePutsAWrongHeadingRight) {
    // The animal flips on the spot at 1 s, so no movement of its centre hints at the new heading.
    View.Animals = {{[](double seconds) { return AnimalPose{{160, 120}, seconds < 1 ? 0 : pi}; }}};
    SkipUntil(1.8);
    ExpectFacingUntil(2.5, true);
}

TEST_F(Landmarks, AnExchangeHoldsUntilTheAnimalWalksTheOtherWay) {
    View.Animals = {{WalkingThrough({{4, {90, 120}}, {6, {250, 120}}})}};
    ExpectFacingUntil(0.2, true);
    Detector.ExchangeMouseHeadTail(Channel);
    ExpectFacingUntil(2, false);
    Detector.SetBinaryMaxThresh(Channel, 90);  // unchanged, so nothing is forgotten
    ExpectFacingUntil(4.4, false);
    SkipUntil(5);
    ExpectFacingUntil(6.5, true);
}

TEST_F(Landmarks, TheCentreOfARestingAnimalStandsStill) {
    View.Noise = 10;
    View.Animals = {{RestingAt({160.5, 120.5}, 0.4)}};
    const cv::Point first = Glance().value().Body;
    PlayUntil(5, [&](const auto& target) { EXPECT_EQ(target.value().Body, first); });
}

TEST_F(Landmarks, MirroredFramesGiveMirroredCentres) {
    View.Animals = {{Circling({150, 110}, 50, 3)}};
    Detector.SetContour(Channel, RectRaster({0, 0, 320, 240}));
    std::vector<cv::Point> centres;
    PlayUntil(3, [&](const auto& target) { centres.push_back(target.value().Body); });
    Detector.SetVideoSize(320, 240);
    for (std::size_t index = 0; index < centres.size(); ++index) {
        cv::Mat mirrored;
        // A flip about both axes sends a centre of (150, 110) to (169, 129). Exact equality would
        // expose rounding that favours one side.
        cv::flip(View.Render(index / kRate), mirrored, -1);
        EXPECT_EQ(cv::Point(319, 239) - Detect(mirrored).value().Body, centres[index]);
    }
}

TEST_F(Landmarks, TheCentreOfAnAnimalBentRoundACornerLiesInsideThePlusMaze) {
    ZoneRaster plus = RectRaster({150, 10, 24, 220});
    for (const auto& [row, line] : RectRaster({20, 110, 280, 24}))
        plus[row] = line;
    Detector.SetContour(Channel, plus);
    View.Props = [](cv::Mat& floor) {
        cv::polylines(floor, std::vector<cv::Point>{{165, 72}, {165, 118}, {211, 118}}, false, 30, 13);
    };
    // The two strokes average out near (177, 106), in the notch between the arms. The reported
    // centre must stay within 8 pixels of that and yet lie in an arm, left of 173 or below 110.
    const cv::Point centre = Glance().value().Body;
    EXPECT_TRUE(centre.x < 173 || centre.y > 110) << centre;
    EXPECT_LE(Distance(centre, {177, 106}), 8);
}

}  // namespace
