/*
 * Sums up a trial separately within each of the platform's time segments, with one copy of a fresh
 * pass per segment. Bind must come before Run, which gives an empty list without a record.
 */
#include "model/analysis/time_segment_analyzer.h"

void CTimeSegmentAnalyzer::Bind(const CTrackRecord& record, const CTrackAnalysis& analysis) {
    Record = &record;
    Analysis = &analysis;
}

void CTimeSegmentAnalyzer::Run() {
    Segments.clear();
    const ChannelHandle channel = Record ? Platform.FindChannel(Record->GetChannelName()) : nullptr;
    if (!channel || Record->IsEmpty())
        return;

    CTrackPass fresh(Platform, *channel);
    fresh.CountWindowsLike(*Record);
    for (const TimeSegment& segment : Platform.GetTimeSegments()) {
        SegmentResult& result = Segments.emplace_back(SegmentResult{segment, fresh});
        AnalyseSegment(result);
        // Comes after the segment's own pass, whose latencies it overwrites.
        result.Indices.CopyLatencies(*Analysis);
    }
}

void CTimeSegmentAnalyzer::AnalyseSegment(SegmentResult& result) const {
    const TrackPointArray& points = Record->Points;
    const int first = points.FindFirstAfter(static_cast<float>(result.Segment.Start));
    if (first < 0)
        return;  // The trial was over before the segment began.
    const int end = points.FindFirstAfter(static_cast<float>(result.Segment.End));
    // The span starts at the trial's first point so that windows keep the trial's count. With
    // first 10 and end 20, point 10 opens the pass and points 11 to 19 add steps.
    result.Indices.AnalysePoints(points.GetAll().first(end < 0 ? points.GetCount() : end), first);
    result.Indices.FinishSums();
}
