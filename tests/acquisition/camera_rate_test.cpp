#include "acquisition_fixture.h"

namespace {

class CameraAtRate : public Acquisition, public testing::WithParamInterface<int> {};

TEST_P(CameraAtRate, GivesTheWalkingAnimalItsSpeedAndNoStillnessLiveAndOnRefresh) {
    // The left animal walks down at 65 mm/s through 5 s of a camera of that rate: in the trial's first immobility
    // window, of two frames, it goes a third further than a still animal may, which the detector's pixel cannot hide.
    constexpr double kSpeed = 65;
    Arenas.Animals[0] = {WalkingThrough({{0, {160, 100}}, {5, {160, 100 + 5 * kSpeed}}}), 40};
    CameraRate = GetParam();
    CTrackRecord& trial = AddTrial(1);
    PlayCamera();
    Start(trial, "左");
    RunUntil(5);
    Click(Page, "stopButton");

    const StoredTrial stored = ReadBack(trial);
    const ZoneStatistics& whole = stored.Analysis.GetTrackStatistics();
    EXPECT_EQ(whole.Immobility, 0);
    // Within a frame of walking in a window of 2 s, and the detector's pixel.
    EXPECT_NEAR(whole.MaxSpeed, kSpeed, kSpeed / Playback::kCameraRate / 2 + 1);
    EXPECT_NEAR(whole.Speed, kSpeed, 1);
    ExpectRefreshChangesNothing(Platform(), stored);
}

INSTANTIATE_TEST_SUITE_P(Acquisition, CameraAtRate, testing::Values(10, 12, 15, 20, 24, 25, 30, 60));

}  // namespace
