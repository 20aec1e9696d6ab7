#pragma once

#include "persistence/tables/channel_tables.h"
#include "persistence/tables/track_record_table.h"

/// Whole channels, with their zones and rulers, for CPlatformStore. Like the tables under it, it throws DbError.
class CChannelStore {
public:
    explicit CChannelStore(CDbConnection& connection)
        : Channels(connection), Zones(connection), Rulers(connection), Tracks(connection) {}

    /// Stores it under a new ChannelID.
    void AddChannel(const CPlatform& platform, CPlatformChannel& channel);
    /// Writes what changed; a channel that was never stored is added.
    void UpdateChannel(const CPlatform& platform, CPlatformChannel& channel, ChannelChanges changes);
    void LoadChannels(CPlatform& platform) const;
    /// The ChannelIDs of the platform's stored channels.
    std::vector<int> ListChannelIds(const QString& platformName) const { return Channels.ListChannelIds(platformName); }
    /// Takes its zones, its ruler and the trials that ran in it along.
    void DeleteChannel(int id);
    void DeleteChannels(const QString& platformName);

private:
    void SaveZones(const CPlatformChannel& channel, bool inPlace);
    void SaveRuler(const CPlatformChannel& channel, bool inPlace);

    CPlatformChannelTable Channels;
    CZoneSettingTable Zones;
    CRulerTable Rulers;
    CTrackRecordTable Tracks;
};
