#pragma once

#include <span>
#include <vector>

#include <QString>

class CPlatformChannel;

/// The numbers are stored.
enum class EventKind {
    ManualKey = 0,
    ZoneEntry = 1,
    Exploration = 2,  ///< A contact with an interest zone, or the trigger.
};

struct EventLogEntry {
    static constexpr float kNoDuration = -1.0f;

    EventKind EventType = EventKind::ManualKey;
    QString Name;
    float Start = 0;  ///< Seconds since the trial's start.
    float Duration = kNoDuration;

    bool operator==(const EventLogEntry&) const = default;
};

/// The events of one trial, in the order in which they were noted.
class CEventLog {
public:
    /// Cuts the name to its field. A zone entry never has a duration.
    void Add(EventKind type, const QString& name, float start, float duration);
    void Clear() { Entries = std::vector<EventLogEntry>(); }

    int GetCount() const { return static_cast<int>(Entries.size()); }
    std::span<const EventLogEntry> GetAll() const { return Entries; }

    /// How many events of that name, of any kind, start strictly between the two times, or at 0 when t0 is 0.
    int CountInWindow(const QString& name, int t0, int t1) const;
    /// For each of the channel's EnabledNames, the total duration of the manual events of that name that start
    /// between the two times as CountInWindow counts them.
    std::vector<float> DurationsByKey(const CPlatformChannel& channel, int t0, int t1) const;

    bool operator==(const CEventLog&) const = default;

private:
    std::vector<EventLogEntry> Entries;
};
