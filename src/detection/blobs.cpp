/*
 * Finds the connected parts of a mask by working on horizontal runs instead of single pixels.
 * `FindBlobs` scans the rows once, joins runs that overlap between neighbouring rows in a
 * union-find forest, and then gathers the runs of each tree into a blob. Coordinates are those of
 * the scanned mask until `Move` shifts them.
 */
#include "detection/blobs.h"

#include <algorithm>
#include <cstring>

namespace {

/// The first x from `from` on at which the row has this value, or `width`.
int Seek(const uchar* row, int from, int width, uchar value) {
    // `from` may equal `width` when a run ends at the right border; the search then covers no
    // bytes and gives `width`.
    const auto* found = static_cast<const uchar*>(std::memchr(row + from, value, width - from));
    return found ? static_cast<int>(found - row) : width;
}

}  // namespace

void Blob::Paint(cv::Mat& mask, cv::Point origin) const {
    for (const Run& run : Runs)
        std::memset(mask.ptr(run.Y - origin.y) + (run.Begin - origin.x), 255, run.End - run.Begin);
}

void Blob::Move(cv::Point offset) {
    Box += offset;
    for (Run& run : Runs)
        run = {run.Y + offset.y, run.Begin + offset.x, run.End + offset.x};
}

std::vector<Blob> FindBlobs(const cv::Mat& mask, int minArea) {
    std::vector<Blob::Run> runs;
    std::vector<std::size_t> parents;  // A forest over the runs, with a tree for each blob.
    const auto root = [&](std::size_t run) {
        // Each step hangs a run on its grandparent, which keeps later walks short.
        while (parents[run] != run)
            run = parents[run] = parents[parents[run]];
        return run;
    };

    runs.reserve(2 * mask.rows);
    parents.reserve(2 * mask.rows);
    std::size_t above = 0;
    for (int y = 0; y < mask.rows; ++y) {
        const uchar* row = mask.ptr(y);
        const std::size_t rowStart = runs.size();
        for (int begin = Seek(row, 0, mask.cols, 255); begin < mask.cols;) {
            const int end = Seek(row, begin, mask.cols, 0);
            const std::size_t run = runs.size();
            runs.push_back({y, begin, end});
            parents.push_back(run);
            // Runs above that end here or earlier cannot touch this run or a later one in the row.
            // `End` is exclusive, so an end of 5 and a begin of 5 meet only at a corner.
            while (above < rowStart && runs[above].End <= begin)
                ++above;
            // `above` stays put here, because a wide run above may also touch the next run of this
            // row.
            for (std::size_t other = above; other < rowStart && runs[other].Begin < end; ++other) {
                const std::size_t joined = root(other);
                parents[root(run)] = joined;
            }
            begin = Seek(row, end, mask.cols, 255);
        }
        above = rowStart;
    }

    std::vector<int> areas(runs.size());
    // Areas are summed only after the scan, since a lower row can still join two trees, as at the
    // bottom of a U.
    for (std::size_t run = 0; run < runs.size(); ++run)
        areas[root(run)] += runs[run].End - runs[run].Begin;

    std::vector<Blob> blobs;
    std::vector<int> blobOfRoot(runs.size(), -1);
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const std::size_t tree = root(run);
        if (areas[tree] < minArea)
            continue;
        if (blobOfRoot[tree] < 0) {
            blobOfRoot[tree] = static_cast<int>(blobs.size());
            blobs.push_back({.Area = areas[tree]});
        }
        Blob& blob = blobs[blobOfRoot[tree]];
        blob.Runs.push_back(runs[run]);
        blob.Box |= cv::Rect(runs[run].Begin, runs[run].Y, runs[run].End - runs[run].Begin, 1);
    }
    // Blobs of equal area keep the order of their first runs, so the result is the same each time.
    std::ranges::stable_sort(blobs, std::greater(), &Blob::Area);
    return blobs;
}
