#include "persistence/formats/zone_format.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/zones/polygon_shape.h"
#include "model/zones/zone_factory.h"

namespace {

constexpr std::string_view kSection = "Zone";
constexpr int kYellow = 0x00FFFF;

// A stored colour has red in its lowest byte.

int PackColor(const QColor& color) {
    return color.red() | color.green() << 8 | color.blue() << 16;
}

QColor UnpackColor(int packed) {
    return {packed & 0xFF, packed >> 8 & 0xFF, packed >> 16 & 0xFF};
}

std::string CellKey(int row, int col) {
    return Numbered("R", row) + Numbered("C", col);
}

void WriteGrid(CIniFile& ini, const CZoneShape& outline) {
    ini.WriteInt(kSection, "GridRowNum", outline.GetGridRows());
    ini.WriteInt(kSection, "GridColNum", outline.GetGridCols());
    if (!outline.IsSplit())
        return;
    for (int row = 0; row < outline.GetGridRows(); ++row)
        for (int col = 0; col < outline.GetGridCols(); ++col)
            ini.WriteString(kSection, CellKey(row, col), outline.GetCellName(row, col));
}

void ReadGrid(const CIniFile& ini, CZoneShape& outline) {
    const int rows = ini.GetInt(kSection, "GridRowNum", 1);
    const int cols = ini.GetInt(kSection, "GridColNum", 1);
    if (std::max(rows, cols) > CZoneShape::kMaxGridSide)
        return;
    QStringList names;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            names << ini.GetName(kSection, CellKey(row, col));
    outline.SetGrid(rows, cols, names);
}

}  // namespace

CIniFile WriteZone(const CZoneShape& zone) {
    CIniFile ini;
    ini.WriteString(kSection, "Name", zone.GetName());
    ini.WriteInt(kSection, "Type", static_cast<int>(zone.Kind));
    ini.WriteInt(kSection, "Color", PackColor(zone.Color));
    ini.WriteInt(kSection, "Property", static_cast<int>(zone.Attribute));
    if (zone.Attribute == ZoneAttribute::Outline)
        WriteGrid(ini, zone);
    ini.WriteInt(kSection, "PointNum", zone.GetPointCount());
    for (int i = 0; i < zone.GetPointCount(); ++i) {
        ini.WriteInt(kSection, Numbered("Point", i) + "_X", zone.GetPoint(i).x());
        ini.WriteInt(kSection, Numbered("Point", i) + "_Y", zone.GetPoint(i).y());
    }
    return ini;
}

ZoneHandle ReadZone(const CIniFile& ini) {
    std::vector<QPoint> points;
    const int count = std::min<int>(ini.GetInt(kSection, "PointNum", 2), CPolygonShape::kMaxVertices);
    for (int i = 0; i < count; ++i) {
        const int x = ini.GetInt(kSection, Numbered("Point", i) + "_X");
        const int y = ini.GetInt(kSection, Numbered("Point", i) + "_Y");
        if (!std::in_range<std::int16_t>(x) || !std::in_range<std::int16_t>(y))
            return nullptr;
        points.emplace_back(x, y);
    }

    const ZoneKind kind{ini.GetInt(kSection, "Type", static_cast<int>(ZoneKind::Polygon))};
    const ZoneAttribute attribute{ini.GetInt(kSection, "Property", static_cast<int>(ZoneAttribute::General))};
    ZoneHandle zone = MakeZone(kind, UnpackColor(ini.GetInt(kSection, "Color", kYellow)), std::move(points));
    if (!zone || zone->GetPointCount() == 0 || attribute < ZoneAttribute::Outline || attribute > ZoneAttribute::Hidden)
        return nullptr;

    zone->SetName(ini.GetName(kSection, "Name"));
    zone->Attribute = attribute;
    if (attribute == ZoneAttribute::Outline)
        ReadGrid(ini, *zone);
    return zone;
}
