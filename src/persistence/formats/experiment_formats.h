#pragma once

#include <span>
#include <vector>

#include "model/groups.h"
#include "persistence/formats/ini_file.h"

/// The groups, and the animals whose values were edited one by one.
CIniFile WriteAnimalInfo(const CExprGroupSet& groups);
// The readers take what the text holds, and note in `damaged`, if given, a text that is not whole (see
// CStrictReader): a count that is not that of what follows it, a number out of its range, a trial listed twice or
// with a key of 0 or less, an edited animal that no group holds, a line lost or cut. Whatever a damaged text still
// names is read, so that the next save keeps it.

/// The groups get the ids 0, 1, 2 … in their stored order.
CExprGroupSet ReadAnimalInfo(QByteArrayView stored, bool* damaged = nullptr);

/// The TrackRecordIDs of an experiment's stored trials.
CIniFile WriteTrackList(std::span<const int> ids);
std::vector<int> ReadTrackList(QByteArrayView stored, bool* damaged = nullptr);
