/*
 * Stores and loads whole platforms by handing settings, channels, fields and trigger to their own
 * tables. The platform names are read once at construction and kept in memory, so looking up a
 * name needs no query. Writes run inside one Connection.Atomically call, and the name list is
 * changed there through Connection.Assign, so that a rollback takes back both rows and list.
 * Loading starts with the settings, since the other parts are added to the platform they yield.
 */
#include "persistence/platform_store.h"

#include "base/notice.h"

CPlatformStore::CPlatformStore(CDbConnection& connection)
    : Connection(connection), Settings(connection), Fields(connection), Channels(connection), Triggers(connection) {
    Connection.Atomically(kProviderText, [&] { Names = Settings.ListNames(); });
}

bool CPlatformStore::AddPlatform(CPlatform& platform) {
    return Connection.Atomically(u"保存平台信息异常", [&] {
        Settings.Insert(platform);
        for (const ChannelHandle& channel : platform.GetChannels())
            Channels.AddChannel(platform, *channel);
        ReplaceTrigger(platform);
        SaveAllFields(platform);
        Connection.Assign(Names, Names + QStringList{platform.GetName()});
    });
}

bool CPlatformStore::UpdatePlatform(CPlatform& platform, PlatformChanges changes,
                                    const CChannelChangeMap& channelChanges) {
    constexpr QStringView kFailure = u"更新平台信息异常";
    return Connection.Atomically(kFailure, [&] {
        // Checked against the list in memory before anything is written; the throw ends the
        // transaction as failed.
        if (!HasPlatformName(platform.GetName()))
            throw DbError{kFailure.toString()};
        Settings.Update(platform, changes);
        if (changes & PlatformChange::AttributeFields)
            SaveAllFields(platform);
        // With the mark set, the stored trigger is replaced, or merely deleted when the platform
        // has none now. Without it, a trigger that is present is updated in place, and replaced
        // only when Update returns false.
        if ((changes & PlatformChange::Trigger) ||
            (platform.Trigger && !Triggers.Update(platform.GetName(), *platform.Trigger)))
            ReplaceTrigger(platform);

        // A background taken while the platform did not use one was not written then; it may be in use now.
        const ChannelChanges implied =
            changes & PlatformChange::Detection ? ChannelChange::Background : ChannelChanges();
        for (const ChannelHandle& channel : platform.GetChannels())
            Channels.UpdateChannel(platform, *channel, channelChanges.GetFlags(channel->ChannelName) | implied);
    });
}

std::unique_ptr<CPlatform> CPlatformStore::LoadPlatform(const QString& name) const {
    std::unique_ptr<CPlatform> platform;
    const bool loaded = Connection.Atomically(kProviderText, [&] {
        platform = Settings.Load(name);
        if (!platform)
            return;
        Channels.LoadChannels(*platform);
        for (const QString& fieldName : Fields.ListFieldNames(name))
            if (const auto field = Fields.ReadField(name, fieldName))
                platform->AddField(*field);
        platform->Trigger = Triggers.Read(name);
    });
    // A load that failed midway may leave a half-filled platform, which is dropped here. An
    // unknown name counts as loaded, but its pointer is null anyway.
    return loaded ? std::move(platform) : nullptr;
}

bool CPlatformStore::DeletePlatform(const QString& name) {
    return Connection.Atomically(kProviderText, [&] {
        if (!Settings.Delete(name))
            return false;
        Channels.DeleteChannels(name);
        Fields.ClearPlatformFields(name);
        Triggers.Delete(name);
        QStringList others = Names;
        others.removeOne(name);
        Connection.Assign(Names, others);
        return true;
    });
}

bool CPlatformStore::DeleteChannel(const CPlatform& platform, const CPlatformChannel& channel) {
    if (channel.ChannelID < 0)
        return true;
    return Connection.Atomically(u"删除通道信息异常", [&] {
        // Equal only when this is the one stored id: with {7} stored, channel 7 is refused; with
        // {7, 9} it may go.
        if (Channels.ListChannelIds(platform.GetName()) == std::vector{channel.ChannelID}) {
            Notify(QString("通道:%1是平台%2已保存的唯一通道,不能删除;请先添加另一个通道并保存平台")
                       .arg(channel.ChannelName, platform.GetName()),
                   "删除通道");
            return false;
        }
        Channels.DeleteChannel(channel.ChannelID);
        return true;
    });
}

void CPlatformStore::SaveAllFields(const CPlatform& platform) {
    // Cleared first, so that fields the platform no longer has disappear and the others are not
    // stored twice.
    Fields.ClearPlatformFields(platform.GetName());
    for (const CAnimalField& field : platform.GetFields())
        Fields.SaveField(platform.GetName(), field);
}

void CPlatformStore::ReplaceTrigger(const CPlatform& platform) {
    Triggers.Delete(platform.GetName());
    if (platform.Trigger)
        Triggers.Save(platform.GetName(), *platform.Trigger);
}
