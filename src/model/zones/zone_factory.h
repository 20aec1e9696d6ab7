#pragma once

#include "model/zones/zone_shape.h"

/// A finished rectangle or ellipse over the first two points (a missing one counts as 0, 0), or a closed polygon
/// over all of them. Empty for any other kind.
ZoneHandle MakeZone(ZoneKind kind, const QColor& color, std::vector<QPoint> points);

/// A copy of a rectangle, ellipse or polygon with its coordinates divided by the factors: how a zone travels between
/// video pixels and the pixels of a display.
ZoneHandle CloneShapeScaled(const CZoneShape& zone, float sx, float sy);
