#pragma once

#include <QByteArray>

#include "model/platform/event_key_set.h"
#include "model/zones/ruler.h"
#include "model/zones/zone_shape.h"

/// One arena of a platform: the part of the picture inside its outline, with its own zones, thresholds, ruler and
/// manual keys. Zone names are unique within a channel. All geometry is in video pixels.
class CPlatformChannel {
public:
    explicit CPlatformChannel(QString name) : ChannelName(std::move(name)) {}

    /// Puts the zone where its attribute belongs. An outline, start or end zone replaces the one before it.
    void AddZone(ZoneHandle zone);
    /// A split outline brings its cells along as general zones.
    void SetOutlineZone(ZoneHandle zone);
    void SetStartZone(ZoneHandle zone) { StartZone = std::move(zone); }
    void SetEndZone(ZoneHandle zone) { EndZone = std::move(zone); }
    void AddNormalZone(ZoneHandle zone) { NormalZones.push_back(std::move(zone)); }
    void AddPriorityZone(ZoneHandle zone) { PriorityZones.push_back(std::move(zone)); }
    void AddInterestZone(ZoneHandle zone) { InterestZones.push_back(std::move(zone)); }
    void AddHiddenZone(ZoneHandle zone) { HiddenZones.push_back(std::move(zone)); }

    /// Makes the cells anew after the outline was split, moved or resized. They always lead the general zones, so
    /// that overlapping zones are settled the same way before and after the platform is stored.
    void RebuildCells();

    void RemoveZone(const QString& name);
    /// Removes every zone, and the ruler.
    void ClearZones();

    const ZoneHandle& GetOutlineZone() const { return OutlineZone; }
    const ZoneHandle& GetStartZone() const { return StartZone; }
    const ZoneHandle& GetEndZone() const { return EndZone; }
    const ZoneList& GetNormalZones() const { return NormalZones; }
    const ZoneList& GetInterestZones() const { return InterestZones; }
    const ZoneList& GetHiddenZones() const { return HiddenZones; }
    /// The zones that get indices, in the order in which they are numbered: priority zones, then general ones.
    ZoneList GetTrackingZones() const;
    /// Outline, start, end, then the priority, general (with cells), interest and hidden zones.
    ZoneList GetAllZones() const;

    ZoneHandle FindZone(const QString& name) const { return FindZoneNamed(GetAllZones(), name); }
    ZoneHandle FindNormalZone(const QString& name) const { return FindZoneNamed(NormalZones, name); }
    ZoneHandle FindPriorityZone(const QString& name) const { return FindZoneNamed(PriorityZones, name); }
    ZoneHandle FindInterestZone(const QString& name) const { return FindZoneNamed(InterestZones, name); }

    /// A text that is equal for two channels whose zones have the same names and roles.
    QString GetZoneSummary() const;

    const RulerHandle& GetRuler() const { return ChannelRuler; }
    void SetRuler(RulerHandle ruler) { ChannelRuler = std::move(ruler); }
    /// Millimetres per pixel; always positive and finite, and 1 without a ruler.
    float GetScale() const;

    /// One frame of the empty arena (rows from the top, blue, green, red); empty when none was taken.
    const QByteArray& GetBackgroundPicture() const { return BackGroundPicture; }
    void SetBackgroundPicture(QByteArray bytes) { BackGroundPicture = std::move(bytes); }

    /// Whether an enabled manual key records a behaviour of that name.
    bool HasEventName(const QString& name) const { return EventKeys.EnabledNames().contains(name); }

    QString ChannelName;
    int ChannelID = -1;  ///< The key of its database row; −1 until it is stored.
    int HighThreshold = 255;
    int LowThreshold = 130;
    int CalibrationValue = 200;  ///< The ruler's real length in millimetres.
    CEventKeySet EventKeys;

private:
    ZoneHandle OutlineZone;
    ZoneHandle StartZone;
    ZoneHandle EndZone;
    ZoneList NormalZones;
    ZoneList PriorityZones;
    ZoneList InterestZones;
    ZoneList HiddenZones;
    RulerHandle ChannelRuler;
    QByteArray BackGroundPicture;
};

using ChannelHandle = CSharedHandle<CPlatformChannel>;

inline ChannelHandle MakeChannelHandle(QString name) {
    return std::make_shared<CPlatformChannel>(std::move(name));
}
