/*
 * Builds finished zones from a kind and a list of points, and copies a zone by reading its points,
 * dividing them and building anew from the result.
 */
#include "model/zones/zone_factory.h"

#include "model/zones/ellipse_shape.h"
#include "model/zones/polygon_shape.h"
#include "model/zones/rect_shape.h"

namespace {

template <class Shape>
ZoneHandle MakeBoxZone(const QColor& color, std::vector<QPoint>& points) {
    // Pads a short list with (0, 0) and cuts a long one, so that both reads below are in range.
    points.resize(2);
    ZoneHandle zone = MakeZoneHandle<Shape>(color, points[0].x(), points[0].y(), points[1].x(), points[1].y());
    zone->Closed = true;
    return zone;
}

}  // namespace

ZoneHandle MakeZone(ZoneKind kind, const QColor& color, std::vector<QPoint> points) {
    switch (kind) {
    case ZoneKind::Rectangle:
        return MakeBoxZone<CRectShape>(color, points);
    case ZoneKind::Ellipse:
        return MakeBoxZone<CEllipseShape>(color, points);
    case ZoneKind::Polygon:
        return MakeZoneHandle<CPolygonShape>(color, std::move(points));
    default:
        return nullptr;
    }
}

ZoneHandle CloneShapeScaled(const CZoneShape& zone, float sx, float sy) {
    std::vector<QPoint> points;
    for (int i = 0; i < zone.GetPointCount(); ++i) {
        const QPoint point = zone.GetPoint(i);
        // The cast cuts off the fraction, so scaling there and back can lose a pixel: 101 / 2
        // gives 50, and 50 / 0.5 gives 100.
        points.emplace_back(static_cast<int>(static_cast<float>(point.x()) / sx),
                            static_cast<int>(static_cast<float>(point.y()) / sy));
    }
    ZoneHandle copy = MakeZone(zone.Kind, zone.Color, std::move(points));
    // Cells of a split outline end here, as MakeZone builds only the three whole shapes.
    if (!copy)
        return nullptr;

    copy->SetName(zone.GetName());
    copy->Attribute = zone.Attribute;
    if (zone.Attribute == ZoneAttribute::Outline)
        copy->SetGrid(zone.GetGridRows(), zone.GetGridCols(), zone.GetCellNames());
    return copy;
}
