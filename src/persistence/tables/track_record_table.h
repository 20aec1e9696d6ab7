#pragma once

#include "model/platform/platform.h"
#include "model/trial/track_record.h"
#include "persistence/database/db_table.h"

/// One row for each stored trial: who ran when and where, its points and its events. The points and events are written
/// only while the record has unsaved data, so that empty buffers can never blank them. Deleting a row deletes the
/// trial's indices too.
class CTrackRecordTable : private DbTable {
public:
    explicit CTrackRecordTable(CDbConnection& connection) : DbTable(connection, u"TrackRecord") {}

    /// Adds a row and gives its key to the record. A rollback gives the record its old key again.
    void Insert(CTrackRecord& record, const CPlatform& platform);
    /// False when the record has no row.
    bool Update(const CTrackRecord& record, const CPlatform& platform);
    void UpdateChannelId(int id, int channelId);
    void UpdateVideoFileName(int id, const QString& fileName);
    void Delete(int id);

    bool HasChannelTracks(int channelId) const;
    /// The keys of the trials stored on the channel.
    std::vector<int> ListChannelTracks(int channelId) const;
    void DeleteChannelTracks(int channelId);

    /// A row with VideoRecord: the trial, the recording it names, how long it was tested and, when known, how far into
    /// the recording its test began, in seconds.
    struct RecordedTrial {
        QString TrackName;
        QString VideoFileName;
        float Duration = 0;
        std::optional<float> Start;
    };
    std::vector<RecordedTrial> LoadRecordedTrials() const;
    /// The record without its points and events; it is Tested when the row has points.
    std::optional<CTrackRecord> Load(int id, const CPlatform& platform) const;
    /// Nothing when the row is not there. Damaged points are an error.
    std::optional<TrackPointArray> LoadTrackPoints(int id) const;
    std::optional<CEventLog> LoadTrackEvents(int id) const;

private:
    bool PutColumns(QStringView failure, const CTrackRecord& record, const CPlatform& platform);
    void SaveTrackSet(const CTrackRecord& record);
    void SaveEventSet(const CTrackRecord& record);
    void SaveRecordingPlace(const CTrackRecord& record);

    QByteArray PointBuffer;  ///< Kept from trial to trial: fresh memory of this size is a good part of a save's time.
};
