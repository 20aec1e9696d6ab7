/*
 * Stores a trial as one row of TrackRecord and, when it is known where in its recording the test
 * began, a row of RecordingPlace. Insert makes a blank row to get a key and then fills it through
 * PutColumns, as Update does. Points and events go in as blobs while the record has unsaved data.
 * Load leaves them out, and LoadTrackPoints and LoadTrackEvents fetch them one trial at a time. In
 * these three a row that is not there gives nothing, and damaged points or events throw a DbError.
 */
#include "persistence/tables/track_record_table.h"

#include "base/text.h"
#include "persistence/formats/event_formats.h"
#include "persistence/formats/track_set.h"

namespace {

// A trial with no events has none.
constexpr IniColumn kEventLog{u"读取事件集合异常", "SELECT EventSet FROM TrackRecord WHERE TrackRecordID = ?", true};
constexpr QStringView kDeleteFailure = u"删除轨迹数据异常";

/// Where in its recording a recorded trial's test began, which tells the trials that share one recording apart. A
/// table of its own, so that earlier builds, which know nothing of it, read and write the trials as before; and made
/// where a database from before it lacks it, within the store of the trial that first needs it.
constexpr auto kRecordingPlaces =
    "CREATE TABLE IF NOT EXISTS RecordingPlace ("
    "TrackRecordID INTEGER PRIMARY KEY REFERENCES TrackRecord ON DELETE CASCADE, Start REAL)";

// The frame rate shares a column with the path: "d/clip.avi_25" for a file, "15" for a camera.

QString JoinSource(const CTrackRecord& record) {
    // A camera's path is not stored; only its rate is.
    const QString rate = QString::number(record.FrameRate);
    return record.VideoSourceType == VideoSource::Camera ? rate : record.VideoSourcePath + '_' + rate;
}

// Undoes JoinSource. The record's VideoSourceType must be set before the call, since the text
// alone does not tell a camera from a file.
void SplitSource(const QString& text, CTrackRecord& record) {
    // The last underscore is the one JoinSource added, so "d/my_clip.avi_25" splits at 13 into
    // "d/my_clip.avi" and 25. For a camera the separator is -1, so the path is empty and the rate
    // is read from the start of "15". A file's text without an underscore is treated in the same
    // way.
    const qsizetype separator = record.VideoSourceType == VideoSource::Camera ? -1 : text.lastIndexOf('_');
    record.VideoSourcePath = text.left(std::max<qsizetype>(separator, 0));
    record.FrameRate = LeadingInt(QStringView(text).mid(separator + 1));
}

}  // namespace

void CTrackRecordTable::Insert(CTrackRecord& record, const CPlatform& platform) {
    constexpr QStringView kFailure = u"保存轨迹数据异常";
    // Assigned through the connection so that a rollback, which takes the row away, takes the key
    // from the record as well.
    Connection.Assign(record.TrackRecordID, AddRow(kFailure, "INSERT INTO TrackRecord DEFAULT VALUES"));
    PutColumns(kFailure, record, platform);
}

bool CTrackRecordTable::Update(const CTrackRecord& record, const CPlatform& platform) {
    return PutColumns(u"更新轨迹记录异常", record, platform);
}

bool CTrackRecordTable::PutColumns(QStringView failure, const CTrackRecord& record, const CPlatform& platform) {
    // An empty name or date is turned into NULL by nullif, and coalesce then keeps what the row
    // has. The recording's file name is kept in the same way when VideoRecord is off. The other
    // columns are overwritten as they are.
    const bool found = ChangeRows(
        failure,
        "UPDATE TrackRecord SET MouseName = ?, VideoSourceType = ?, VideoSourcePath = ?, "
        "TrackName = coalesce(nullif(?, ''), TrackName), TrackDate = coalesce(nullif(?, ''), TrackDate), "
        "ChannelID = ?, VideoRecord = ?, VideoRecordFileName = coalesce(?, VideoRecordFileName), TrackDuration = ? "
        "WHERE TrackRecordID = ?",
        record.MouseName, record.VideoSourceType, JoinSource(record), record.TrackName, record.TrackDate,
        platform.GetChannelId(record.GetChannelName()), record.VideoRecord,
        NullUnless(record.VideoRecord, record.VideoRecordFileName), record.TrackDuration, record.TrackRecordID);
    // Without unsaved data the buffers may have been released, so the row's blobs are left alone.
    // The flag is not cleared here, because the transaction around this call can still be undone.
    if (found && record.HasUnsavedData) {
        SaveRecordingPlace(record);
        // The points last: every change writes the whole row again.
        SaveEventSet(record);
        SaveTrackSet(record);
    }
    return found;
}

// A record without points leaves the stored ones in place, unlike SaveEventSet, which blanks the
// column.
void CTrackRecordTable::SaveTrackSet(const CTrackRecord& record) {
    if (record.IsEmpty())
        return;
    WriteTrackSet(record.Points, PointBuffer);
    ChangeRows(u"保存轨迹坐标异常", "UPDATE TrackRecord SET TrackSet = ? WHERE TrackRecordID = ?", PointBuffer,
               record.TrackRecordID);
}

void CTrackRecordTable::SaveEventSet(const CTrackRecord& record) {
    // Stays empty when nothing was logged, so that the update sets NULL and clears the events of
    // an earlier test.
    std::optional<QByteArray> events;
    if (record.EventLog.GetCount() > 0)
        events = SaveFileToColumn(WriteEventLog(record.EventLog));
    ChangeRows(u"保存事件集合异常", "UPDATE TrackRecord SET EventSet = ? WHERE TrackRecordID = ?", events,
               record.TrackRecordID);
}

// The table is made before either branch, as the DELETE needs it too. A trial that is not
// recorded, or whose origin is unknown, loses the row of its earlier test, which would otherwise
// point into the wrong recording. With a StartTime of 12.5 and an origin of 10 the row gets 2.5.
void CTrackRecordTable::SaveRecordingPlace(const CTrackRecord& record) {
    constexpr QStringView kFailure = u"保存轨迹数据异常";
    Connection.Execute(kRecordingPlaces, kFailure);
    if (record.VideoRecord && record.RecordingOrigin)
        ChangeRows(kFailure, "INSERT OR REPLACE INTO RecordingPlace (TrackRecordID, Start) VALUES (?, ?)",
                   record.TrackRecordID, static_cast<float>(record.StartTime - *record.RecordingOrigin));
    else
        ChangeRows(kFailure, "DELETE FROM RecordingPlace WHERE TrackRecordID = ?", record.TrackRecordID);
}

void CTrackRecordTable::UpdateChannelId(int id, int channelId) {
    ChangeRows(u"更新通道ID异常", "UPDATE TrackRecord SET ChannelID = ? WHERE TrackRecordID = ?", channelId, id);
}

void CTrackRecordTable::UpdateVideoFileName(int id, const QString& fileName) {
    ChangeRows(u"更新录像文件名称异常", "UPDATE TrackRecord SET VideoRecordFileName = ? WHERE TrackRecordID = ?",
               fileName, id);
}

void CTrackRecordTable::Delete(int id) {
    ChangeRows(kDeleteFailure, "DELETE FROM TrackRecord WHERE TrackRecordID = ?", id);
}

// Stops at the first row, so the cost does not grow with the number of trials.
bool CTrackRecordTable::HasChannelTracks(int channelId) const {
    return Select(u"读取平台轨迹异常", "SELECT 1 FROM TrackRecord WHERE ChannelID = ?", channelId).Next();
}

std::vector<int> CTrackRecordTable::ListChannelTracks(int channelId) const {
    DbStatement row =
        Select(u"读取平台轨迹异常", "SELECT TrackRecordID FROM TrackRecord WHERE ChannelID = ?", channelId);
    std::vector<int> ids;
    while (row.Next())
        ids.push_back(row.GetInt(0));
    return ids;
}

void CTrackRecordTable::DeleteChannelTracks(int channelId) {
    ChangeRows(kDeleteFailure, "DELETE FROM TrackRecord WHERE ChannelID = ?", channelId);
}

std::vector<CTrackRecordTable::RecordedTrial> CTrackRecordTable::LoadRecordedTrials() const {
    // A query that names a table the database lacks would fail, and this read does not create it.
    // The second statement gives NULL as its fourth column, so one loop can read both results.
    const bool places =
        Select(kProviderText, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'RecordingPlace'").Next();
    DbStatement row =
        Select(kProviderText, places ? "SELECT TrackName, VideoRecordFileName, TrackDuration, Start FROM TrackRecord "
                                       "LEFT JOIN RecordingPlace USING (TrackRecordID) "
                                       "WHERE VideoRecord = 1 AND VideoRecordFileName IS NOT NULL"
                                     : "SELECT TrackName, VideoRecordFileName, TrackDuration, NULL FROM TrackRecord "
                                       "WHERE VideoRecord = 1 AND VideoRecordFileName IS NOT NULL");
    std::vector<RecordedTrial> trials;
    // The left join keeps trials without a place, with NULL as Start. That becomes nothing, not 0,
    // because 0 means that the test began with the recording.
    while (row.Next())
        trials.push_back({row.GetText(0), row.GetText(1), row.GetFloat(2),
                          row.IsNull(3) ? std::nullopt : std::optional(row.GetFloat(3))});
    return trials;
}

std::optional<CTrackRecord> CTrackRecordTable::Load(int id, const CPlatform& platform) const {
    // length() takes a blob's size from the row's header, without reading the blob.
    DbStatement row = Select(kProviderText,
                             "SELECT MouseName, VideoSourceType, VideoSourcePath, TrackName, TrackDate, ChannelID, "
                             "VideoRecord, VideoRecordFileName, TrackDuration, length(TrackSet) "
                             "FROM TrackRecord WHERE TrackRecordID = ?",
                             id);
    if (!row.Next())
        return std::nullopt;

    CTrackRecord record(row.IsNull(0) ? " " : row.GetText(0));
    record.TrackRecordID = id;
    // Must come before SplitSource, which reads the type. Any number but 0 counts as a file.
    record.VideoSourceType = row.GetInt(1) == 0 ? VideoSource::Camera : VideoSource::File;
    SplitSource(row.GetText(2), record);
    record.TrackName = row.GetText(3);
    record.TrackDate = row.GetText(4);
    record.SetChannel(platform.GetChannelNameById(row.GetInt(5)));
    record.VideoRecord = row.GetInt(6) == 1;
    // The column can hold the name from an earlier recording, which no longer applies once
    // VideoRecord is off.
    if (record.VideoRecord)
        record.VideoRecordFileName = row.GetText(7);
    record.TrackDuration = row.GetFloat(8);
    // An empty blob has length 0 and counts as not tested.
    record.Tested = row.GetInt(9) > 0;
    return record;
}

// Nothing means that the row is gone, while points that cannot be decoded throw, so a caller can
// tell the two apart.
std::optional<TrackPointArray> CTrackRecordTable::LoadTrackPoints(int id) const {
    DbStatement row = Select(u"读取轨迹坐标集合异常", "SELECT TrackSet FROM TrackRecord WHERE TrackRecordID = ?", id);
    if (!row.Next())
        return std::nullopt;
    std::optional<TrackPointArray> points = ReadTrackSet(row.GetBytes(0));
    if (!points)
        throw DbError{"读取轨迹坐标异常"};
    return points;
}

std::optional<CEventLog> CTrackRecordTable::LoadTrackEvents(int id) const {
    DbStatement row = Select(u"读取事件坐标集合异常", "SELECT EventSet FROM TrackRecord WHERE TrackRecordID = ?", id);
    if (!row.Next())
        return std::nullopt;
    // Like damaged points: a trial's indices must not be computed again from part of its events.
    QString damaged;
    // ReadColumn reports damage as text in its last argument and still returns a log, so the text
    // has to be checked before the log is used.
    CEventLog log = ReadColumn(kEventLog, id, row, 0, ReadEventLog, damaged);
    if (!damaged.isEmpty())
        throw DbError{damaged};
    return log;
}
