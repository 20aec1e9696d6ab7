#pragma once

#include "model/analysis/track_analysis.h"
#include "persistence/database/db_table.h"

// The tables of a trial's indices, all keyed by its TrackRecordID. They are read into an analysis that has been set up
// for the trial's channel. A row goes to the zone of its name, and is skipped when there is none.

/// A row for the whole track, then one for each tracking zone.
class CTrackAnalyzeTable : private DbTable {
public:
    explicit CTrackAnalyzeTable(CDbConnection& connection) : DbTable(connection, u"TrackAnalyze") {}

    void InsertTrack(int trackId, const CTrackAnalysis& analysis);
    void Clear(int trackId);
    void LoadTrack(int trackId, CTrackAnalysis& analysis) const;

private:
    void PutColumns(int trackId, const ZoneStatistics& zone);
};

/// A row for each interest zone.
class CInterestAreaAnalyzeTable : private DbTable {
public:
    explicit CInterestAreaAnalyzeTable(CDbConnection& connection) : DbTable(connection, u"InterestAreaAnalyze") {}

    void Save(int trackId, const CTrackAnalysis& analysis);
    void Clear(int trackId);
    void Read(int trackId, CTrackAnalysis& analysis) const;
};

/// One row with the trigger's latency.
class CEventOptionAnalyzeTable : private DbTable {
public:
    explicit CEventOptionAnalyzeTable(CDbConnection& connection) : DbTable(connection, u"EventOptionAnalyze") {}

    void Save(int trackId, const CEventDetector& trigger);
    void Clear(int trackId);
    void Read(int trackId, CEventDetector& trigger) const;
};
