/*
 * Stores the computed results of a recorded track and puts them back into an existing analysis or
 * trigger. Results per zone, per area of interest and for the trigger go to three tables, each
 * keyed by the track's id. Saving only adds rows, so a track that is saved again has to be cleared
 * first or it would have two sets. Loading creates no zones or areas: it hands stored values to
 * the objects already there, by name, so these must be set up beforehand.
 */
#include "persistence/tables/index_tables.h"

namespace {

// Shared by Save and Clear, so a failed clearing is also reported as a failure to save.
constexpr QStringView kSaveInterestFailure = u"保存ROI指标数据异常";

}  // namespace

// The figures for the whole track are stored as one more row of the same form, ahead of the zones.
// A track without zones thus still gets one row.
void CTrackAnalyzeTable::InsertTrack(int trackId, const CTrackAnalysis& analysis) {
    PutColumns(trackId, analysis.GetTrackStatistics());
    for (int zone = 0; zone < analysis.GetZoneCount(); ++zone)
        PutColumns(trackId, analysis.GetZoneStatistics(zone));
}

// Values are bound by position: the 16 columns, the 16 placeholders and the arguments must stay in
// the same order. A new figure needs a change in all three, and in LoadTrack as well.
void CTrackAnalyzeTable::PutColumns(int trackId, const ZoneStatistics& zone) {
    AddRow(u"保存指标异常",
           "INSERT INTO TrackAnalyze (TrackRecordID, ZoneName, Duration, Distance, Visits, Latency, Speed, Immobility, "
           "MaxSpeed, DistanceRate, DurationRate, StillDurationRate, MaxVisitDuration, MinVisitDuration, "
           "FirstLeaveTime, LatencyDistance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           trackId, zone.ZoneName, zone.Duration, zone.Distance, zone.Visits, zone.Latency, zone.Speed, zone.Immobility,
           zone.MaxSpeed, zone.DistanceRate, zone.DurationRate, zone.StillDurationRate, zone.MaxVisitDuration,
           zone.MinVisitDuration, zone.FirstLeaveTime, zone.LatencyDistance);
}

void CTrackAnalyzeTable::Clear(int trackId) {
    ChangeRows(u"更新指标异常", "DELETE FROM TrackAnalyze WHERE TrackRecordID = ?", trackId);
}

void CTrackAnalyzeTable::LoadTrack(int trackId, CTrackAnalysis& analysis) const {
    // The track id is not selected, so each column number is one lower than its place in the
    // INSERT: Distance is the fourth value there, at index 3, but column 2 here.
    DbStatement row = Select(u"读取指标异常",
                             "SELECT ZoneName, Duration, Distance, Visits, Latency, Speed, Immobility, MaxSpeed, "
                             "DistanceRate, DurationRate, StillDurationRate, MaxVisitDuration, MinVisitDuration, "
                             "FirstLeaveTime, LatencyDistance FROM TrackAnalyze WHERE TrackRecordID = ? ORDER BY rowid",
                             trackId);
    // Every row goes through the same call, the one for the whole track included, and is told
    // apart only by the name stored with it. Visits is a count and is read as an integer, the
    // other figures as floats.
    while (row.Next())
        analysis.SetStatisticsByName({.ZoneName = row.GetText(0),
                                      .Duration = row.GetFloat(1),
                                      .Distance = row.GetFloat(2),
                                      .Visits = row.GetInt(3),
                                      .Latency = row.GetFloat(4),
                                      .Speed = row.GetFloat(5),
                                      .Immobility = row.GetFloat(6),
                                      .MaxSpeed = row.GetFloat(7),
                                      .DistanceRate = row.GetFloat(8),
                                      .DurationRate = row.GetFloat(9),
                                      .StillDurationRate = row.GetFloat(10),
                                      .MaxVisitDuration = row.GetFloat(11),
                                      .MinVisitDuration = row.GetFloat(12),
                                      .FirstLeaveTime = row.GetFloat(13),
                                      .LatencyDistance = row.GetFloat(14)});
}

void CInterestAreaAnalyzeTable::Save(int trackId, const CTrackAnalysis& analysis) {
    for (int i = 0; i < analysis.GetInterestCount(); ++i) {
        // Values and name are both fetched with the same index i, which is what keeps a row's
        // figures with their area.
        const InterestValues values = analysis.GetInterestValues(i);
        AddRow(kSaveInterestFailure,
               "INSERT INTO InterestAreaAnalyze (TrackRecordID, AreaName, MovingTowordsTime, TouchTimes, Latency, "
               "TouchDuration, MaxDistance, MinDistance, AverageDistance, OccupyDuration, HeadTouchTimes, "
               "HeadTouchDuration, HeadLatency) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               trackId, analysis.GetInterestIndex(i).GetName(), values.MovingTowordsTime, values.TouchTimes,
               values.Latency, values.TouchDuration, values.MaxDistance, values.MinDistance, values.AverageDistance,
               values.OccupyDuration, values.HeadTouchTimes, values.HeadTouchDuration, values.HeadLatency);
    }
}

void CInterestAreaAnalyzeTable::Clear(int trackId) {
    ChangeRows(kSaveInterestFailure, "DELETE FROM InterestAreaAnalyze WHERE TrackRecordID = ?", trackId);
}

// Areas are matched by name and not by position, so reordering them after saving does no harm.
// With areas A and B in the analysis and rows for B and C, B gets its values, A keeps what it had
// and C's row is passed over.
void CInterestAreaAnalyzeTable::Read(int trackId, CTrackAnalysis& analysis) const {
    DbStatement row = Select(u"读取ROI指标数据异常",
                             "SELECT AreaName, MovingTowordsTime, TouchTimes, Latency, TouchDuration, MaxDistance, "
                             "MinDistance, AverageDistance, OccupyDuration, HeadTouchTimes, HeadTouchDuration, "
                             "HeadLatency FROM InterestAreaAnalyze WHERE TrackRecordID = ? ORDER BY rowid",
                             trackId);
    while (row.Next()) {
        const QString name = row.GetText(0);
        // The search does not stop at the first match, so areas that share a name all receive the
        // row's values. If two rows carry the same name, the one with the higher rowid is applied
        // last.
        for (int i = 0; i < analysis.GetInterestCount(); ++i)
            if (CInterestAreaIndex& index = analysis.GetInterestIndex(i); index.GetName() == name)
                index.SetValues({.MovingTowordsTime = row.GetFloat(1),
                                 .TouchTimes = row.GetInt(2),
                                 .Latency = row.GetFloat(3),
                                 .TouchDuration = row.GetFloat(4),
                                 .MaxDistance = row.GetFloat(5),
                                 .MinDistance = row.GetFloat(6),
                                 .AverageDistance = row.GetFloat(7),
                                 .OccupyDuration = row.GetFloat(8),
                                 .HeadTouchTimes = row.GetInt(9),
                                 .HeadTouchDuration = row.GetFloat(10),
                                 .HeadLatency = row.GetFloat(11)});
    }
}

// Only the latency is stored here; the trigger's own settings are not part of this row.
void CEventOptionAnalyzeTable::Save(int trackId, const CEventDetector& trigger) {
    AddRow(u"保存EventOptionData指标异常", "INSERT INTO EventOptionAnalyze (TrackRecordId, ValidLatency) VALUES (?, ?)",
           trackId, trigger.ValidLatency);
}

// Needed before a second Save for the same track, because Read takes the row with the lowest rowid
// and would go on returning the old latency.
void CEventOptionAnalyzeTable::Clear(int trackId) {
    ChangeRows(u"更新EventOptionData指标异常", "DELETE FROM EventOptionAnalyze WHERE TrackRecordId = ?", trackId);
}

void CEventOptionAnalyzeTable::Read(int trackId, CEventDetector& trigger) const {
    DbStatement row =
        Select(u"读取EventOptionData指标异常",
               "SELECT ValidLatency FROM EventOptionAnalyze WHERE TrackRecordId = ? ORDER BY rowid", trackId);
    // The trigger's present latency is the fallback, so it survives both a missing row and a NULL
    // column.
    if (row.Next())
        trigger.ValidLatency = row.GetFloat(0, trigger.ValidLatency);
}
