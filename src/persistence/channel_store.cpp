/*
 * Spreads a channel over the tables for its settings, zones, ruler and tracks, and puts it
 * together again on loading. The ChannelID ties the rows together, and a negative one marks a
 * channel without a row. No transaction is opened here, so a caller that wants all or nothing has
 * to wrap the call in one.
 */
#include "persistence/channel_store.h"

void CChannelStore::AddChannel(const CPlatform& platform, CPlatformChannel& channel) {
    // Comes first, since the two saves below store their rows under the ChannelID that the channel
    // gets here.
    Channels.SaveChannel(platform, channel);
    SaveRuler(channel, false);
    SaveZones(channel, false);
}

void CChannelStore::UpdateChannel(const CPlatform& platform, CPlatformChannel& channel, ChannelChanges changes) {
    if (channel.ChannelID < 0)
        return AddChannel(platform, channel);
    // Marked as new although it has a row: adding it again would double it.
    if (changes & ChannelChange::NewChannel)
        changes = ~ChannelChanges();

    Channels.UpdateChannel(platform, channel, changes);
    // A changed set is rewritten whole; changed geometry alone is updated in place. When both
    // flags are set, the rewrite wins.
    if (changes & (ChannelChange::ZoneSet | ChannelChange::ZoneGeometry))
        SaveZones(channel, !(changes & ChannelChange::ZoneSet));
    if (changes & (ChannelChange::RulerReplaced | ChannelChange::RulerMoved))
        SaveRuler(channel, !(changes & ChannelChange::RulerReplaced));
}

void CChannelStore::SaveZones(const CPlatformChannel& channel, bool inPlace) {
    // Updating alone would leave the rows of zones that the channel no longer has.
    if (!inPlace)
        Zones.DeleteChannel(channel.ChannelID);
    // The cells of a split outline are made again from the outline.
    for (const ZoneHandle& zone : channel.GetAllZones())
        if (!zone->IsCell() && !(inPlace && Zones.Update(*zone, channel.ChannelID)))
            Zones.Insert(*zone, channel.ChannelID);
}

void CChannelStore::SaveRuler(const CPlatformChannel& channel, bool inPlace) {
    const RulerHandle& ruler = channel.GetRuler();
    // When Update returns false, or the channel has no ruler, the old row is deleted below and the
    // ruler, if any, inserted afresh.
    if (inPlace && ruler && Rulers.Update(*ruler, channel.ChannelID))
        return;
    Rulers.Delete(channel.ChannelID);
    if (ruler)
        Rulers.Insert(*ruler, channel.ChannelID);
}

void CChannelStore::LoadChannels(CPlatform& platform) const {
    for (const int id : Channels.ListChannelIds(platform.GetName())) {
        const ChannelHandle channel = Channels.ReadChannel(platform, id);
        if (!channel)
            continue;
        Rulers.Load(*channel);
        for (const QString& name : Zones.ListZoneNames(id))
            if (ZoneHandle zone = Zones.LoadZone(id, name))
                channel->AddZone(std::move(zone));
        // Added only now, so the platform receives the channel with its ruler and zones in place.
        platform.AddChannel(channel);
    }
}

void CChannelStore::DeleteChannel(int id) {
    // What hangs on the channel goes before the channel itself.
    Zones.DeleteChannel(id);
    Rulers.Delete(id);
    Tracks.DeleteChannelTracks(id);
    Channels.DeleteChannel(id);
}

void CChannelStore::DeleteChannels(const QString& platformName) {
    for (const int id : Channels.ListChannelIds(platformName))
        DeleteChannel(id);
}
