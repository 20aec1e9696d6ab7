#pragma once

#include "persistence/channel_store.h"
#include "persistence/tables/platform_tables.h"

/// The user's stored platforms. Every operation is all or nothing, in memory too, and tells the operator when it
/// fails. Time segments are not stored.
class CPlatformStore {
public:
    explicit CPlatformStore(CDbConnection& connection);

    /// Case counts.
    bool HasPlatformName(const QString& name) const { return Names.contains(name); }
    const QStringList& GetPlatformNames() const { return Names; }

    /// Stores the whole platform under a name that is still free. Its channels get new ids.
    bool AddPlatform(CPlatform& platform);
    /// Writes the marked parts of a stored platform. The marks are the caller's to clear.
    bool UpdatePlatform(CPlatform& platform, PlatformChanges changes, const CChannelChangeMap& channelChanges);
    /// Null when there is none of that name, or it cannot be read.
    std::unique_ptr<CPlatform> LoadPlatform(const QString& name) const;
    /// Takes the trials that ran on it along. False also when there is none of that name.
    bool DeletePlatform(const QString& name);
    /// Removes a channel and its trials at once. True also for one that was never stored. A stored platform keeps a
    /// stored channel, since one without any is not a platform: its last one is refused, and the operator told why.
    bool DeleteChannel(const CPlatform& platform, const CPlatformChannel& channel);

private:
    void SaveAllFields(const CPlatform& platform);
    void ReplaceTrigger(const CPlatform& platform);

    CDbConnection& Connection;
    CPlatformSettingTable Settings;
    CAnimalFieldTable Fields;
    CChannelStore Channels;
    CEventOptionTable Triggers;
    QStringList Names;
};
