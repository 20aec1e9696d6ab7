#pragma once

#include <vector>

#include "detection/brenquist.h"
#include "video/test_run_map.h"

/// A detection that became a point of a test that goes on.
struct Sighting {
    cv::Point Body;
    TargetReport Report;
};

/// What one frame did to the running tests.
struct FrameOutcome {
    std::vector<Sighting> Sightings;
    std::vector<int> DueChannels;  ///< Their tests reached the end time or the trigger, and are the caller's to end.
};

/// The steps that every frame goes through, live or in a re-test: find the animals, give them to the running tests,
/// and mark them in the frame.
class FramePipeline {
public:
    enum class Kind {
        Live,   ///< Tests also start and run out of time while their animal is not seen.
        ReTest  ///< A test starts with its animal in sight, and only the operator ends it.
    };

    FramePipeline(CTestRunMap& tests, Kind kind) : Tests(tests), Live(kind == Kind::Live) {}

    /// Draws into the frame. `elapsed` is its time on the source's clock.
    FrameOutcome ProcessFrame(CBrenquist& detector, const CPlatform& platform, cv::Mat& frame, double elapsed);

private:
    CTestRunMap& Tests;
    bool Live;
    std::vector<BQ_MouseTarget> Targets;
};
