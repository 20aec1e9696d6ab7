#pragma once

#include <span>
#include <vector>

#include "model/groups.h"
#include "persistence/formats/ini_file.h"

/// The groups, and the animals whose values were edited one by one.
CIniFile WriteAnimalInfo(const CExprGroupSet& groups);
// The readers take what the text holds. A count in it that exceeds what follows it is damage, which they note in
// `damaged` if given.

/// The groups get the ids 0, 1, 2 … in their stored order.
CExprGroupSet ReadAnimalInfo(const CIniFile& ini, bool* damaged = nullptr);

/// The TrackRecordIDs of an experiment's stored trials.
CIniFile WriteTrackList(std::span<const int> ids);
std::vector<int> ReadTrackList(const CIniFile& ini, bool* damaged = nullptr);
