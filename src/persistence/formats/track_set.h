#pragma once

#include <optional>

#include <QByteArray>

#include "model/trial/track_point.h"

/// The points of a trial as they are stored: a 32-bit count, then 32 bytes for each point, all little-endian.
/// They replace the content of `bytes`, whose memory is used again.
void WriteTrackSet(const TrackPointArray& points, QByteArray& bytes);
/// Nothing for damaged bytes: no points, a size that does not fit the count, or a time that is not a number.
std::optional<TrackPointArray> ReadTrackSet(QByteArrayView bytes);
