/*
 * Times the recomputation of a trial's indices, and the share of an animal's box that lies in a
 * zone. That share is found by GetCoverage and by a plain pixel loop, which is both the yardstick
 * and the check: unless the two agree exactly, no time is given.
 */
#include <benchmark/benchmark.h>

#include "model/analysis/track_analysis.h"
#include "support/model_builders.h"

namespace {

void Recompute(benchmark::State& state) {
    CPlatform platform;
    AddNineCellArena(platform, "A");
    CTrackRecord record("mouse");
    record.SetChannel("A");
    record.FrameRate = 25;
    record.Tested = true;
    for (const TrackPoint& point : RoamingTrack(static_cast<int>(state.range(0)), record.FrameRate))
        record.AddPoint(point);

    CTrackAnalysis analysis;
    for (auto _ : state) {
        analysis.Recompute(platform, record);
        benchmark::DoNotOptimize(analysis.GetTrackStatistics().Distance);
    }
}
// 15,000 points at 25 a second are a trial of ten minutes.
BENCHMARK(Recompute)->Arg(15000)->Unit(benchmark::kMillisecond);

/// An animal's box that lies half inside the polygon.
constexpr int kLeft = 325, kTop = 290, kRight = 425, kBottom = 330, kArea = 3100;

float CountPixels(const CZoneShape& zone) {
    int inside = 0;
    // The right and bottom edges are exclusive, so 100 * 40 = 4000 pixels are tested. The divisor
    // is kArea, not that number: 1550 pixels inside would give 0.5.
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x)
            inside += zone.Contains(x, y);
    return static_cast<float>(inside) / kArea;
}

float CountRanges(const CZoneShape& zone) {
    return zone.GetCoverage(kLeft, kTop, kRight, kBottom, kArea);
}

void Coverage(benchmark::State& state, float (*cover)(const CZoneShape&)) {
    CPlatform platform;
    const ZoneHandle polygon = AddNineCellArena(platform, "A").FindInterestZone("积木");
    if (CountPixels(*polygon) != CountRanges(*polygon))
        state.SkipWithError("the two counts differ");
    for (auto _ : state)
        benchmark::DoNotOptimize(cover(*polygon));
    state.counters["coverage"] = cover(*polygon);
}
BENCHMARK_CAPTURE(Coverage, zone, CountRanges);
BENCHMARK_CAPTURE(Coverage, pixel_loop, CountPixels);

}  // namespace
