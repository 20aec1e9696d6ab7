/*
 * Copies the recorded trials out of the database in one atomic step, then matches them with the
 * folder once that step has ended.
 */
#include "workspace/user_recordings.h"

#include "persistence/database/db_connection.h"
#include "persistence/tables/track_record_table.h"

RecordingCheck CheckUserRecordings(CDbConnection& connection, const QString& userDataFolder) {
    std::vector<RecordedTrial> trials;
    // A read that fails midway also returns here, so a partly filled list is never matched.
    if (!connection.IsOpen() || !connection.Atomically(u"读取录像文件名称异常", [&] {
            for (const auto& row : CTrackRecordTable(connection).LoadRecordedTrials())
                trials.push_back({row.TrackName, row.VideoFileName, row.Duration, row.Start});
        }))
        return {};
    // An empty list that was read successfully still gets here.
    return CheckRecordings(trials, userDataFolder);
}
