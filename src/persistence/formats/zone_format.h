#pragma once

#include "model/zones/zone_shape.h"
#include "persistence/formats/ini_file.h"

/// A rectangle, ellipse or polygon. An outline carries its split and the names of its cells.
CIniFile WriteZone(const CZoneShape& zone);
/// Notes in `damaged`, if given, a text that is not whole. Empty for an unknown kind or attribute, or a point that no
/// video picture can hold.
ZoneHandle ReadZone(QByteArrayView stored, bool* damaged = nullptr);
