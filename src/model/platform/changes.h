#pragma once

#include <algorithm>
#include <map>

#include <QFlags>
#include <QString>

// What was edited since a platform was last stored. A save writes only these parts.

enum class PlatformChange {
    VideoSource = 0x02,
    TestParameters = 0x04,
    Detection = 0x08,
    StateThresholds = 0x10,  ///< The immobility speed and the overlap rate.
    AttributeFields = 0x20,
    Trigger = 0x40,
};
Q_DECLARE_FLAGS(PlatformChanges, PlatformChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(PlatformChanges)

enum class ChannelChange {
    ZoneGeometry = 0x2,
    ZoneSet = 0x4,  ///< Zones were added, removed or split; includes ZoneGeometry.
    RulerMoved = 0x80,
    RulerReplaced = 0x100,  ///< Includes RulerMoved.
    RulerLength = 0x200,
    Thresholds = 0x400,
    Background = 0x800,
    EventKeys = 0x1000,
    NewChannel = 0x2000,  ///< Includes everything.
};
Q_DECLARE_FLAGS(ChannelChanges, ChannelChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(ChannelChanges)

/// The changes of each channel, by its name.
class CChannelChangeMap {
public:
    void Mark(const QString& channel, ChannelChanges changes) { Changes[channel] |= changes; }
    void Erase(const QString& channel) { Changes.erase(channel); }
    void Clear() { Changes.clear(); }

    ChannelChanges GetFlags(const QString& channel) const {
        const auto entry = Changes.find(channel);
        return entry == Changes.end() ? ChannelChanges() : entry->second;
    }

    bool AnyChanged() const {
        return std::ranges::any_of(Changes, [](const auto& entry) { return entry.second != ChannelChanges(); });
    }

private:
    std::map<QString, ChannelChanges> Changes;
};
