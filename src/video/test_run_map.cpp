/*
 * Turns each frame's detections into track points of the tests running in a platform's channels.
 * Start registers a trial with its analysis; for each frame ProcessTarget then takes the
 * detections, and ProcessUnseen handles the channels that got none. Both only report that a test
 * is over: it stays in the shared map, and goes on taking points, until StopChannelTest removes it
 * and finishes the analysis.
 */
#include "video/test_run_map.h"

#include <algorithm>

#include <QDateTime>

#include "base/notice.h"

namespace {

// The date is the computer's clock time, while the start time is on the source's clock, so the two
// cannot be subtracted from each other.
void NoteStart(CTrackRecord& track, double elapsed) {
    track.TrackDate = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    track.StartTime = elapsed;
}

TrackPoint ToTrackPoint(const BQ_MouseTarget& target) {
    // Clamps instead of wrapping: 40000 becomes 32767, not a negative coordinate.
    const auto narrow = [](int value) { return cv::saturate_cast<std::int16_t>(value); };
    return {.DetectorWord = target.DetectorWord,
            .BodyX = narrow(target.Body.x),
            .BodyY = narrow(target.Body.y),
            .HeadX = narrow(target.Head.x),
            .HeadY = narrow(target.Head.y),
            .ThirdX = narrow(target.Third.x),
            .ThirdY = narrow(target.Third.y),
            .BoxLeft = narrow(target.Box.x),
            .BoxTop = narrow(target.Box.y),
            .BoxRight = narrow(target.Box.br().x),
            .BoxBottom = narrow(target.Box.br().y),
            .Area = target.Area};
}

}  // namespace

// Where outlines overlap, the lowest index wins. A channel without an outline is passed over.
int CTestRunMap::FindChannelAt(const CPlatform& platform, int x, int y) {
    for (int index = 0; index < platform.GetChannelCount(); ++index) {
        const ZoneHandle& outline = platform.GetChannels()[index]->GetOutlineZone();
        if (outline && outline->Contains(x, y))
            return index;
    }
    return -1;
}

bool CTestRunMap::Start(const CPlatform& platform, int channel, CTrackRecord& track, CTrackAnalysis& analysis,
                        StartMode mode, double armTime) {
    const ChannelHandle arena = platform.GetChannelAt(channel);
    // Checked before anything is touched, so a refused start leaves the trial and a running test
    // as they were.
    if (!arena || Tests.contains(channel))
        return false;
    track.SetChannel(arena->ChannelName);
    analysis.StartLive(platform, track, mode, armTime);
    Tests[channel] = {&track, &analysis};
    return true;
}

std::optional<TargetReport> CTestRunMap::ProcessTarget(const CPlatform& platform, double elapsed,
                                                       const BQ_MouseTarget& target) {
    const int channel = FindChannelAt(platform, target.Body.x, target.Body.y);
    const auto [track, analysis] = Find(channel);
    if (!track)
        return std::nullopt;
    // The detection that starts the test is also its first point; one that comes too early is
    // dropped.
    if (!analysis->Started) {
        if (!analysis->CheckStart(platform, elapsed))
            return std::nullopt;
        NoteStart(*track, elapsed);
    }

    // The point goes in first, because UpdateLive is given the track to judge.
    track->PushPoint(elapsed, ToTrackPoint(target));
    const bool ends = analysis->UpdateLive(platform, *track);
    for (const EventLogEntry& event : analysis->Messages)
        track->EventLog.Add(event.EventType, event.Name, event.Start, EventLogEntry::kNoDuration);
    return TargetReport{.StartTime = track->StartTime,
                        .Duration = analysis->Elapsed,
                        .Channel = channel,
                        .ZoneName = analysis->GetCurrentZoneName(),
                        .StateFlags = analysis->Immobile ? TargetReport::kImmobile : 0,
                        .Events = analysis->Messages,
                        .EndsTest = ends};
}

// A test started here has no point yet. The loop walks a separate list and erases nothing, so Find
// has a test for each channel in it.
std::vector<int> CTestRunMap::ProcessUnseen(const CPlatform& platform, double elapsed, std::span<const int> seen) {
    std::vector<int> over;
    for (const int channel : ListUnseenChannels(seen)) {
        const auto [track, analysis] = Find(channel);
        const DelayCheck check = analysis->CheckDelays(platform, *track, elapsed);
        if (check == DelayCheck::Started)
            NoteStart(*track, elapsed);
        else if (check == DelayCheck::TimeOver)
            over.push_back(channel);
    }
    return over;
}

bool CTestRunMap::StopChannelTest(int channel) {
    // Copies the pointers before the erase; they stay usable after it because the caller owns both
    // objects.
    const auto [track, analysis] = Find(channel);
    if (!Tests.erase(channel))
        return false;
    // The test is already removed here, so false does not mean that it still runs.
    if (track->IsEmpty()) {
        Notify("该通道下动物轨迹数据为空, 请重做实验!");
        return false;
    }
    track->MarkTested();
    analysis->Finish(*track);
    return true;
}

CTrackRecord* CTestRunMap::FindManualKeyChannel(const CPlatform& platform, char key) const {
    CTrackRecord* found = nullptr;
    // There is no early exit: with channels 1 and 3 both enabling the key, the trial of 3 replaces
    // that of 1.
    for (const auto& [index, test] : Tests) {
        const ChannelHandle channel = platform.GetChannelAt(index);
        if (channel && channel->EventKeys.IsEnabled(key))
            found = test.Track;
    }
    return found;
}

std::vector<int> CTestRunMap::ListUnseenChannels(std::span<const int> seen) const {
    std::vector<int> channels;
    for (const auto& [channel, test] : Tests) {
        if (std::ranges::find(seen, channel) == seen.end())
            channels.push_back(channel);
    }
    return channels;
}

CTestRunMap::Test CTestRunMap::Find(int channel) const {
    const auto found = Tests.find(channel);
    // An empty Test holds two null pointers, which callers check before use.
    return found == Tests.end() ? Test{} : found->second;
}
