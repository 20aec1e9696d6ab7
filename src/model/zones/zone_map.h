#pragma once

#include <map>

#include "model/zones/zone_shape.h"

/// The zones that a video display shows, by channel name, of which one may be selected.
class CZoneMap {
public:
    void Add(const QString& channel, ZoneHandle zone) { Zones[channel].push_back(std::move(zone)); }
    /// Removes that very object, whatever its name.
    void Remove(const QString& channel, const ZoneHandle& zone);
    void RemoveChannel(const QString& channel) { Zones.erase(channel); }
    void Clear() { Zones.clear(); }

    const std::map<QString, ZoneList>& GetAll() const { return Zones; }
    bool IsEmpty() const { return Zones.empty(); }
    bool Contains(const QString& channel, const QString& name) const { return FindByName(channel, name) != nullptr; }
    ZoneHandle FindByName(const QString& channel, const QString& name) const;
    ZoneHandle FindByAttribute(const QString& channel, ZoneAttribute attribute) const;

    /// Leaves this zone as the only one that shows its handles.
    void Select(const ZoneHandle& zone);
    void Deselect() { Select(nullptr); }

    void DrawAll(QPainter& painter) const;

private:
    const ZoneList& ZonesOf(const QString& channel) const;

    std::map<QString, ZoneList> Zones;  ///< No entry is empty.
};
