#pragma once

#include <map>
#include <vector>

/// A horizontal run of a zone, by its first and last x.
struct ScanRange {
    int x0 = 0;
    int x1 = 0;

    bool operator==(const ScanRange&) const = default;
};

/// One row of a rasterised zone. The ranges ascend and do not overlap, but two may share an end.
struct ScanLine {
    static constexpr std::size_t kMaxRanges = 100;

    int row = 0;
    std::vector<ScanRange> ranges;

    bool operator==(const ScanLine&) const = default;
};

/// A zone as rows of ranges, keyed by row: the form in which zones reach the detector.
using ZoneRaster = std::map<int, ScanLine>;
