#pragma once

#include "model/analysis/track_analysis.h"

/// The indices of a trial within each time segment of a platform. Latencies are not a segment's own: every segment
/// reports those of the whole trial.
class CTimeSegmentAnalyzer {
public:
    struct SegmentResult {
        TimeSegment Segment;
        CTrackPass Indices;
    };

    explicit CTimeSegmentAnalyzer(const CPlatform& platform) : Platform(platform) {}

    /// The trial, with its points loaded, and its finished analysis. Both must outlive Run.
    void Bind(const CTrackRecord& record, const CTrackAnalysis& analysis);
    /// Gives no segments for a trial without points or without a channel of the platform.
    void Run();

    const std::vector<SegmentResult>& GetSegments() const { return Segments; }

private:
    void AnalyseSegment(SegmentResult& result) const;

    const CPlatform& Platform;
    const CTrackRecord* Record = nullptr;
    const CTrackAnalysis* Analysis = nullptr;
    std::vector<SegmentResult> Segments;
};
