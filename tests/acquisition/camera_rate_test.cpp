#include "acquisition_fixture.h"

namespace {

class CameraAtRate : public Acquisition, public testing::WithParamInterface<int> {};

TEST_P(CameraAtRate, GivesTheWalkingAnimalItsSpeedAndNoStillnessLiveAndOnRefresh) {
    // The left animal walks at 50 mm/s, twice the still speed, through 5 s of a camera of that rate.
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
    EXPECT_NEAR(whole.MaxSpeed, kLeftSpeed, kLeftSpeed / Playback::kCameraRate / 2 + 1);
    EXPECT_NEAR(whole.Speed, kLeftSpeed, 1);
    ExpectRefreshChangesNothing(Platform(), stored);
}

INSTANTIATE_TEST_SUITE_P(Acquisition, CameraAtRate, testing::Values(10, 12, 15, 20, 24, 25, 30, 60));

}  // namespace
