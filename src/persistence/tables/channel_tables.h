#pragma once

#include "model/platform/changes.h"
#include "model/platform/platform.h"
#include "persistence/database/db_table.h"

// The tables of a channel, all keyed by its ChannelID.

/// The background picture is written and read only while the platform detects against one.
class CPlatformChannelTable : private DbTable {
public:
    explicit CPlatformChannelTable(CDbConnection& connection) : DbTable(connection, u"PlatformChannel") {}

    /// Adds a row and gives its key to the channel. A rollback gives the channel its old key again.
    void SaveChannel(const CPlatform& platform, CPlatformChannel& channel);
    void UpdateChannel(const CPlatform& platform, const CPlatformChannel& channel, ChannelChanges changes);
    /// A channel without zones and ruler; empty when there is none.
    ChannelHandle ReadChannel(const CPlatform& platform, int id) const;
    /// In the order of adding.
    std::vector<int> ListChannelIds(const QString& platformName) const;
    void DeleteChannel(int id);

private:
    void PutColumns(QStringView failure, const CPlatform& platform, const CPlatformChannel& channel,
                    ChannelChanges changes);
    void ReadBackgroundPicture(const CPlatform& platform, CPlatformChannel& channel) const;
};

class CZoneSettingTable : private DbTable {
public:
    explicit CZoneSettingTable(CDbConnection& connection) : DbTable(connection, u"ZoneSetting") {}

    void Insert(const CZoneShape& zone, int channelId);
    /// False when the channel has no stored zone of that name.
    bool Update(const CZoneShape& zone, int channelId);
    void DeleteChannel(int channelId);
    /// In the order of adding.
    QStringList ListZoneNames(int channelId) const;
    /// Empty when there is none, or when it is damaged, of which the operator is told.
    ZoneHandle LoadZone(int channelId, const QString& name) const;
};

class CRulerTable : private DbTable {
public:
    explicit CRulerTable(CDbConnection& connection) : DbTable(connection, u"Ruler") {}

    void Insert(const CRuler& ruler, int channelId);
    /// False when the channel has no stored ruler.
    bool Update(const CRuler& ruler, int channelId);
    void Delete(int channelId);
    /// Gives the channel its ruler, if one is stored.
    void Load(CPlatformChannel& channel) const;
};
