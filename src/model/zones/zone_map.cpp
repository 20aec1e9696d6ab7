/*
 * Keeps zones in one list per channel and searches, selects and draws through those lists,
 * dropping an entry once its last zone is removed.
 */
#include "model/zones/zone_map.h"

#include <algorithm>

void CZoneMap::Remove(const QString& channel, const ZoneHandle& zone) {
    // An unknown channel gets an empty entry here, which the check at the end takes away again.
    ZoneList& zones = Zones[channel];
    if (const auto found = std::ranges::find(zones, zone); found != zones.end())
        zones.erase(found);
    if (zones.empty())
        Zones.erase(channel);
}

ZoneHandle CZoneMap::FindByName(const QString& channel, const QString& name) const {
    return FindZoneNamed(ZonesOf(channel), name);
}

ZoneHandle CZoneMap::FindByAttribute(const QString& channel, ZoneAttribute attribute) const {
    const ZoneList& zones = ZonesOf(channel);
    const auto zone = std::ranges::find(zones, attribute, &CZoneShape::Attribute);
    return zone == zones.end() ? nullptr : *zone;
}

void CZoneMap::Select(const ZoneHandle& zone) {
    // A null handle equals no held zone, which is how Deselect clears them all.
    for (const auto& [channel, zones] : Zones)
        for (const ZoneHandle& other : zones)
            other->SetSelected(other == zone);
}

void CZoneMap::DrawAll(QPainter& painter) const {
    for (const auto& [channel, zones] : Zones)
        for (const ZoneHandle& zone : zones)
            zone->Draw(painter);
}

const ZoneList& CZoneMap::ZonesOf(const QString& channel) const {
    // Static because a reference to it is returned. Looking up with find, not [], keeps empty
    // entries out of the map.
    static const ZoneList none;
    const auto entry = Zones.find(channel);
    return entry == Zones.end() ? none : entry->second;
}
