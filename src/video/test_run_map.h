#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "detection/mouse_target.h"
#include "model/analysis/track_analysis.h"
#include "model/platform/platform.h"

/// What became of a detection that a running test took as a point.
struct TargetReport {
    static constexpr int kImmobile = 1;

    bool IsImmobile() const { return StateFlags & kImmobile; }

    double StartTime = 0;  ///< Of the test, in seconds on the source's clock.
    float Duration = 0;    ///< The point's time in seconds since then.
    int Channel = -1;
    QString ZoneName;
    int StateFlags = 0;
    std::vector<EventLogEntry> Events;  ///< What the point gave rise to; they are in the trial's log already.
    bool EndsTest = false;              ///< The end time or the trigger was reached: the caller must stop the test.
};

/// The tests that are running, at most one a channel, through which every detection enters the experiment.
/// Channels are the platform's indices, and times are seconds on the source's clock. The trials and analyses belong
/// to the caller, and must live until their test is stopped.
class CTestRunMap {
public:
    /// The first channel whose outline holds the point, whether it runs a test or not; −1 when there is none.
    static int FindChannelAt(const CPlatform& platform, int x, int y);

    /// Empties the trial and arms its test. False, with nothing done, when the platform has no such channel or the
    /// channel runs a test already.
    bool Start(const CPlatform& platform, int channel, CTrackRecord& track, CTrackAnalysis& analysis, StartMode mode,
               double armTime);

    /// Gives a detection to the test of the channel that it lies in, and starts that test if its time has come.
    /// Nothing when no point was taken.
    std::optional<TargetReport> ProcessTarget(const CPlatform& platform, double elapsed, const BQ_MouseTarget& target);

    /// Ends a frame: of the tests that took no point in it, starts those whose delay has passed, and returns the
    /// channels whose time is over, for the caller to stop. `seen` are the channels of the frame's reports.
    std::vector<int> ProcessUnseen(const CPlatform& platform, double elapsed, std::span<const int> seen);

    /// Removes the channel's test. True when the trial has points: it is then tested and its indices are computed.
    /// Of a trial without any, the operator is told. A caller that needs the trial finds it first.
    bool StopChannelTest(int channel);

    bool IsEmpty() const { return Tests.empty(); }
    /// Null when the channel runs no test.
    CTrackRecord* FindTrack(int channel) const { return Find(channel).Track; }
    CTrackAnalysis* FindAnalysis(int channel) const { return Find(channel).Analysis; }
    /// The trial of the last running channel that enables the manual key; null when none does.
    CTrackRecord* FindManualKeyChannel(const CPlatform& platform, char key) const;

    /// The running channels, ascending.
    std::vector<int> ListChannels() const { return ListUnseenChannels({}); }
    std::vector<int> ListUnseenChannels(std::span<const int> seen) const;

private:
    struct Test {
        CTrackRecord* Track = nullptr;
        CTrackAnalysis* Analysis = nullptr;
    };

    Test Find(int channel) const;

    std::map<int, Test> Tests;
};
