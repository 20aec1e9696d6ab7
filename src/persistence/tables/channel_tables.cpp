/*
 * Moves channels, their zones and their rulers between the model and three tables tied together by
 * ChannelID. A channel row is first added with just its names, which yields the key; one shared
 * routine then fills the other columns, for a new channel as for an update. Zones and event keys
 * are stored as ini text in a single column, a ruler as three numbers. Reading fills NULL columns
 * with fixed values and checks sizes and ranges, so that pictures, zones and rulers that do not
 * fit never reach the model.
 */
#include "persistence/tables/channel_tables.h"

#include <cstdint>
#include <utility>

#include "base/notice.h"
#include "persistence/formats/event_formats.h"
#include "persistence/formats/zone_format.h"

namespace {

constexpr IniColumn kEventKeys{u"读取手动事件设置异常", "SELECT EventSet FROM PlatformChannel WHERE ChannelID = ?"};
constexpr IniColumn kZoneText{u"读取区域具体信息异常", "SELECT ParameterSet FROM ZoneSetting WHERE rowid = ?"};
constexpr qint64 kBytesPerPixel = 3;

// What a NULL column stands for.
constexpr int kNullLowThreshold = 80;
constexpr int kNullCalibrationValue = 300;
constexpr int kNullRulerStart = 5;
constexpr int kNullRulerEnd = 50;
constexpr int kNullRulerRow = 10;

// Decides for writing and reading alike, so a picture stored earlier stays in its row, unread,
// while the platform uses another method.
bool UsesBackground(const CPlatform& platform) {
    return platform.Arithmetic == BQ_TARGET_COLOR::NonUniform;
}

}  // namespace

void CPlatformChannelTable::SaveChannel(const CPlatform& platform, CPlatformChannel& channel) {
    constexpr QStringView kFailure = u"保存通道信息异常";
    // The key must be in the channel before PutColumns runs, since its updates find the row by it.
    // Assign lets a rollback restore the old one.
    Connection.Assign(channel.ChannelID,
                      AddRow(kFailure, "INSERT INTO PlatformChannel (PlatformName, ChannelName) VALUES (?, ?)",
                             platform.GetName(), channel.ChannelName));
    // The complement of no flags marks every part as changed, so a new row gets all its columns.
    PutColumns(kFailure, platform, channel, ~ChannelChanges());
}

void CPlatformChannelTable::UpdateChannel(const CPlatform& platform, const CPlatformChannel& channel,
                                          ChannelChanges changes) {
    PutColumns(u"更新通道信息异常", platform, channel, changes);
}

void CPlatformChannelTable::PutColumns(QStringView failure, const CPlatform& platform, const CPlatformChannel& channel,
                                       ChannelChanges changes) {
    // Binds the channel's key after the given values, so each statement passed in must have its
    // ChannelID placeholder last. An update that ChangeRows reports as false throws, which makes
    // the surrounding transaction fail instead of losing the change silently.
    const auto put = [&](const char* sql, const auto&... values) {
        if (!ChangeRows(failure, sql, values..., channel.ChannelID))
            throw DbError{failure.toString()};
    };
    if (changes & ChannelChange::Thresholds)
        put("UPDATE PlatformChannel SET HighThreshold = ?, LowThreshold = ? WHERE ChannelID = ?", channel.HighThreshold,
            channel.LowThreshold);
    if (changes & ChannelChange::RulerLength)
        put("UPDATE PlatformChannel SET CalibrationValue = ? WHERE ChannelID = ?", channel.CalibrationValue);
    if (changes & ChannelChange::EventKeys)
        put("UPDATE PlatformChannel SET EventSet = ? WHERE ChannelID = ?",
            SaveFileToColumn(WriteEventKeySet(channel.EventKeys)));
    // An empty picture is not written, so it never wipes out a stored one.
    if ((changes & ChannelChange::Background) && UsesBackground(platform) && !channel.GetBackgroundPicture().isEmpty())
        put("UPDATE PlatformChannel SET BackGroundPicture = ? WHERE ChannelID = ?", channel.GetBackgroundPicture());
}

ChannelHandle CPlatformChannelTable::ReadChannel(const CPlatform& platform, int id) const {
    // A row whose name is NULL is treated as if there were no such channel.
    DbStatement row = Select(u"读取通道信息异常",
                             "SELECT ChannelName, HighThreshold, LowThreshold, CalibrationValue, EventSet "
                             "FROM PlatformChannel WHERE ChannelID = ? AND ChannelName NOT NULL",
                             id);
    if (!row.Next())
        return nullptr;
    ChannelHandle channel = MakeChannelHandle(row.GetText(0));
    channel->ChannelID = id;
    // A NULL here keeps the value that a newly made channel has; the next two columns fall back on
    // the constants above.
    channel->HighThreshold = row.GetInt(1, channel->HighThreshold);
    channel->LowThreshold = row.GetInt(2, kNullLowThreshold);
    channel->CalibrationValue = row.GetInt(3, kNullCalibrationValue);
    channel->EventKeys = ReadColumn(kEventKeys, id, row, 4, ReadEventKeySet);
    if (UsesBackground(platform))
        ReadBackgroundPicture(platform, *channel);
    return channel;
}

void CPlatformChannelTable::ReadBackgroundPicture(const CPlatform& platform, CPlatformChannel& channel) const {
    DbStatement row =
        Select(kProviderText, "SELECT BackGroundPicture FROM PlatformChannel WHERE ChannelID = ?", channel.ChannelID);
    // The view does not own its bytes, so the row must stay alive until they are copied below. For
    // 640 x 480 exactly 921600 bytes fit; 921601 would also divide down to 307200 pixels, which is
    // why the remainder is tested too. The product is taken in 64 bits so that large sizes cannot
    // overflow an int. A picture that does not fit is left out without an error.
    const QByteArrayView picture = row.Next() ? row.GetBytes(0) : QByteArrayView();
    // One that was taken from a source of another size is of no use.
    if (picture.size() % kBytesPerPixel == 0 &&
        picture.size() / kBytesPerPixel == qint64{platform.VideoWidth} * platform.VideoHeight)
        channel.SetBackgroundPicture(picture.toByteArray());
}

std::vector<int> CPlatformChannelTable::ListChannelIds(const QString& platformName) const {
    std::vector<int> ids;
    DbStatement row =
        Select(u"获取平台下所有通道异常",
               "SELECT ChannelID FROM PlatformChannel WHERE PlatformName = ? ORDER BY ChannelID", platformName);
    while (row.Next())
        ids.push_back(row.GetInt(0));
    return ids;
}

void CPlatformChannelTable::DeleteChannel(int id) {
    ChangeRows(u"删除通道信息异常", "DELETE FROM PlatformChannel WHERE ChannelID = ?", id);
}

void CZoneSettingTable::Insert(const CZoneShape& zone, int channelId) {
    AddRow(u"保存区域信息异常", "INSERT INTO ZoneSetting (ChannelID, ZoneName, ParameterSet) VALUES (?, ?, ?)",
           channelId, zone.GetName(), SaveFileToColumn(WriteZone(zone)));
}

// The row is found by channel and zone name, so a zone renamed since it was stored is not found
// under its new name.
bool CZoneSettingTable::Update(const CZoneShape& zone, int channelId) {
    return ChangeRows(u"更新区域信息异常",
                      "UPDATE ZoneSetting SET ParameterSet = ? WHERE ChannelID = ? AND ZoneName = ?",
                      SaveFileToColumn(WriteZone(zone)), channelId, zone.GetName());
}

void CZoneSettingTable::DeleteChannel(int channelId) {
    ChangeRows(u"清除区域信息异常", "DELETE FROM ZoneSetting WHERE ChannelID = ?", channelId);
}

QStringList CZoneSettingTable::ListZoneNames(int channelId) const {
    QStringList names;
    // The comparison with '' also drops rows whose name is NULL, because SQL does not count NULL
    // != '' as true.
    DbStatement row =
        Select(u"获取通道内所有区域名称异常",
               "SELECT ZoneName FROM ZoneSetting WHERE ChannelID = ? AND ZoneName != '' ORDER BY rowid", channelId);
    while (row.Next())
        names << row.GetText(0);
    return names;
}

ZoneHandle CZoneSettingTable::LoadZone(int channelId, const QString& name) const {
    // Should a name occur twice in a channel, the row with the lowest rowid is the one used.
    DbStatement row =
        Select(u"读取区域信息异常",
               "SELECT ParameterSet, rowid FROM ZoneSetting WHERE ChannelID = ? AND ZoneName = ? ORDER BY rowid",
               channelId, name);
    if (!row.Next())
        return nullptr;
    // A zone of another shape than the one drawn would give indices that no one measured, so a damaged one is left
    // out; its text is kept in the copy of the database that the message names.
    QString damaged;
    // The rowid goes along because kZoneText selects its text by rowid, not by channel and name.
    ZoneHandle zone = ReadColumn(kZoneText, row.GetInt(1), row, 0, ReadZone, damaged);
    if (zone && damaged.isEmpty())
        return zone;
    // Reached in two cases: the text was reported as damaged, even if a zone could be made from
    // it, or no zone came back and no reason was given, which gets the general message.
    Notify(damaged.isEmpty() ? kZoneText.ReadFailure.toString() : damaged);
    return nullptr;
}

void CRulerTable::Insert(const CRuler& ruler, int channelId) {
    AddRow(u"保存比例尺参数异常", "INSERT INTO Ruler (ChannelID, sx, ex, y) VALUES (?, ?, ?, ?)", channelId,
           ruler.StartX, ruler.EndX, ruler.LineY);
}

// Keyed by the channel alone, since a ruler has no name of its own.
bool CRulerTable::Update(const CRuler& ruler, int channelId) {
    return ChangeRows(u"更新比例尺参数异常", "UPDATE Ruler SET sx = ?, ex = ?, y = ? WHERE ChannelID = ?", ruler.StartX,
                      ruler.EndX, ruler.LineY, channelId);
}

void CRulerTable::Delete(int channelId) {
    ChangeRows(kProviderText, "DELETE FROM Ruler WHERE ChannelID = ?", channelId);
}

void CRulerTable::Load(CPlatformChannel& channel) const {
    DbStatement row = Select(u"读取比例尺参数异常", "SELECT sx, ex, y FROM Ruler WHERE ChannelID = ? ORDER BY rowid",
                             channel.ChannelID);
    // Without a stored ruler the channel is left as it was.
    if (!row.Next())
        return;
    // Each NULL is replaced on its own, so a row with only ex missing keeps its sx and y. The
    // values stay plain ints until the check below, which accepts -32768 to 32767: an ex of 40000
    // throws, whereas a narrower type would already have wrapped it to a wrong but valid-looking
    // point.
    const int start = row.GetInt(0, kNullRulerStart), end = row.GetInt(1, kNullRulerEnd),
              y = row.GetInt(2, kNullRulerRow);
    // Like a zone's, its points must lie where a video picture can hold them.
    if (!std::in_range<std::int16_t>(start) || !std::in_range<std::int16_t>(end) || !std::in_range<std::int16_t>(y))
        throw DbError{QString("通道%1的标尺已损坏,无法使用").arg(channel.ChannelName)};
    // The ruler is built with the channel's name, so the name must be set before this is called.
    channel.SetRuler(std::make_shared<CRuler>(channel.ChannelName, start, end, y));
}
