/*
 * Sorts a channel's zones by role into three single slots and four lists, and reads them back in
 * the fixed orders that numbering, lookup and comparison use. The cells of a split outline live
 * among the general zones, so a new outline passes through SetOutlineZone, which remakes them at
 * once. An empty handle is normal in a slot, but must not enter the general list, where
 * RebuildCells dereferences each one.
 */
#include "model/platform/channel.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "model/zones/zone_grid.h"

namespace {

void Append(ZoneList& zones, const ZoneList& more) {
    zones.insert(zones.end(), more.begin(), more.end());
}

// Sorting makes the text independent of the order in which the zones were added: general zones "B"
// and "A" give "N:AB". Without zones the label is dropped too, so an empty slot or list adds
// nothing.
QString Summary(const char* label, const ZoneList& zones) {
    QStringList names;
    for (const ZoneHandle& zone : zones)
        if (zone)
            names << zone->GetName();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return ToCodePage(a) < ToCodePage(b); });
    return names.isEmpty() ? QString() : label + names.join(QString());
}

}  // namespace

void CPlatformChannel::AddZone(ZoneHandle zone) {
    switch (zone->Attribute) {
    case ZoneAttribute::Outline:
        return SetOutlineZone(std::move(zone));
    case ZoneAttribute::General:
        return AddNormalZone(std::move(zone));
    case ZoneAttribute::Start:
        return SetStartZone(std::move(zone));
    case ZoneAttribute::End:
        return SetEndZone(std::move(zone));
    case ZoneAttribute::Priority:
        return AddPriorityZone(std::move(zone));
    case ZoneAttribute::Interest:
        return AddInterestZone(std::move(zone));
    case ZoneAttribute::Hidden:
        return AddHiddenZone(std::move(zone));
    }
}

void CPlatformChannel::SetOutlineZone(ZoneHandle zone) {
    OutlineZone = std::move(zone);
    RebuildCells();
}

void CPlatformChannel::RebuildCells() {
    // The old cells go first, even when the outline is gone or no longer split; otherwise they
    // would linger or appear twice. The other general zones keep their order behind the new cells.
    std::erase_if(NormalZones, [](const ZoneHandle& zone) { return zone->IsCell(); });
    if (OutlineZone && OutlineZone->IsSplit()) {
        const CZoneGrid grid(OutlineZone->GetGridRows(), OutlineZone->GetGridCols(), *OutlineZone);
        NormalZones.insert(NormalZones.begin(), grid.GetCells().begin(), grid.GetCells().end());
    }
}

void CPlatformChannel::RemoveZone(const QString& name) {
    for (ZoneHandle* slot : {&OutlineZone, &StartZone, &EndZone}) {
        if (*slot && (*slot)->GetName() == name) {
            slot->reset();
            return;
        }
    }
    for (ZoneList* list : {&NormalZones, &PriorityZones, &InterestZones, &HiddenZones}) {
        // This handle is a copy, so the zone and the value to compare with stay valid while erase
        // shifts the list.
        if (const ZoneHandle zone = FindZoneNamed(*list, name)) {
            std::erase(*list, zone);
            return;
        }
    }
}

void CPlatformChannel::ClearZones() {
    OutlineZone = StartZone = EndZone = nullptr;
    for (ZoneList* list : {&NormalZones, &PriorityZones, &InterestZones, &HiddenZones})
        list->clear();
    ChannelRuler.reset();
}

ZoneList CPlatformChannel::GetTrackingZones() const {
    ZoneList zones = PriorityZones;
    // With two priority and three general zones, the priority zones take positions 0 and 1 and the
    // general ones 2 to 4.
    Append(zones, NormalZones);
    return zones;
}

ZoneList CPlatformChannel::GetAllZones() const {
    ZoneList zones = {OutlineZone, StartZone, EndZone};
    std::erase(zones, nullptr);
    for (const ZoneList* list : {&PriorityZones, &NormalZones, &InterestZones, &HiddenZones})
        Append(zones, *list);
    return zones;
}

QString CPlatformChannel::GetZoneSummary() const {
    return Summary("C:", {OutlineZone}) + Summary("S:", {StartZone}) + Summary("E:", {EndZone}) +
           Summary("P:", PriorityZones) + Summary("N:", NormalZones) + Summary("I:", InterestZones) +
           Summary("H:", HiddenZones);
}

float CPlatformChannel::GetScale() const {
    if (!ChannelRuler)
        return 1;
    // Only the horizontal distance counts. A ruler from x = 100 to x = 500 that stands for 200 mm
    // gives 200 / 400 = 0.5. The lower limits of 1 rule out a division by zero and a scale of
    // zero.
    const float pixels = std::abs(static_cast<float>(ChannelRuler->EndX) - static_cast<float>(ChannelRuler->StartX));
    return static_cast<float>(std::max(CalibrationValue, 1)) / std::max(pixels, 1.0f);
}
