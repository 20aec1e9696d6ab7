/*
 * Records what happened in a trial as a flat list and answers each question by scanning it.
 * Entries need no particular order, because each is tested against the window by itself.
 */
#include "model/trial/event_log.h"

#include <algorithm>

#include "base/text.h"
#include "model/platform/channel.h"

namespace {

// An event is placed by its start alone. A key pressed at 55 s for 10 s belongs to the window 0 to
// 60 with its full duration, and not at all to 60 to 120.
bool Matches(const EventLogEntry& entry, const QString& name, int t0, int t1) {
    // A key held into a test is dated at its start, and belongs to the windows that begin there.
    const bool afterStart = entry.Start > static_cast<float>(t0) || (t0 == 0 && entry.Start == 0);
    return afterStart && entry.Start < static_cast<float>(t1) && entry.Name == name;
}

}  // namespace

void CEventLog::Add(EventKind type, const QString& name, float start, float duration) {
    Entries.push_back({type, CutToBytes(name, kNameBytes), start,
                       type == EventKind::ZoneEntry ? EventLogEntry::kNoDuration : duration});
}

int CEventLog::CountInWindow(const QString& name, int t0, int t1) const {
    return static_cast<int>(
        std::ranges::count_if(Entries, [&](const EventLogEntry& entry) { return Matches(entry, name, t0, t1); }));
}

std::vector<float> CEventLog::DurationsByKey(const CPlatformChannel& channel, int t0, int t1) const {
    std::vector<float> durations;
    for (const QString& name : channel.EventKeys.EnabledNames()) {
        float sum = 0;
        // Zone entries carry kNoDuration instead of a time, so the test for manual keys keeps that
        // marker out of the sum when a zone shares the name.
        for (const EventLogEntry& entry : Entries)
            if (entry.EventType == EventKind::ManualKey && Matches(entry, name, t0, t1))
                sum += entry.Duration;
        // A key without events still adds its 0, so that the results line up with EnabledNames.
        durations.push_back(sum);
    }
    return durations;
}
