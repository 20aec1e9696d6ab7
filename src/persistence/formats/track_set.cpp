/*
 * Stores a point array as one flat block, the count and then the points copied as they lie in
 * memory, so the layout of TrackPoint is itself the stored format.
 */
#include "persistence/formats/track_set.h"

#include <bit>
#include <cmath>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "Points are stored as they lie in memory.");

namespace {

constexpr qsizetype kCountBytes = sizeof(std::int32_t);
constexpr qsizetype kPointBytes = sizeof(TrackPoint);

}  // namespace

void WriteTrackSet(const TrackPointArray& points, QByteArray& bytes) {
    const std::int32_t count = points.GetCount();
    // Unlike clear(), this keeps the allocated memory for the appends.
    bytes.resize(0);
    bytes.append(reinterpret_cast<const char*>(&count), kCountBytes);
    bytes.append(reinterpret_cast<const char*>(points.GetAll().data()), count * kPointBytes);
}

std::optional<TrackPointArray> ReadTrackSet(QByteArrayView bytes) {
    std::int32_t count = 0;
    if (bytes.size() >= kCountBytes)
        std::memcpy(&count, bytes.data(), kCountBytes);
    // Bytes too few for a count leave it 0 and fail here as well. Three points need exactly 4 + 3
    // * 32 = 100 bytes.
    if (count < 1 || bytes.size() != kCountBytes + count * kPointBytes)
        return std::nullopt;

    TrackPointArray points;
    for (qsizetype offset = kCountBytes; offset < bytes.size(); offset += kPointBytes) {
        TrackPoint point;
        std::memcpy(&point, bytes.data() + offset, kPointBytes);
        if (!std::isfinite(point.Time))
            return std::nullopt;
        points.Push(point);
    }
    return points;
}
