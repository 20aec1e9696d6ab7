/*
 * Turns a zone into an INI text of one section and back. CStrictReader first takes the text line
 * by line, so ReadZone has to ask for the keys in the very order in which WriteZone writes them; a
 * mismatch sends the text to a second reading, by name. Keys read early steer the later ones: the
 * attribute decides whether a grid follows, and the count how many points do.
 */
#include "persistence/formats/zone_format.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/zones/polygon_shape.h"
#include "model/zones/zone_factory.h"
#include "persistence/formats/strict_reader.h"

namespace {

constexpr std::string_view kSection = "Zone";
constexpr int kYellow = 0x00FFFF;

// A stored colour has red in its lowest byte.

int PackColor(const QColor& color) {
    // Red 255, green 128 and blue 0 give 0x0080FF. Alpha is not stored.
    return color.red() | color.green() << 8 | color.blue() << 16;
}

QColor UnpackColor(int packed) {
    // The masks also bring a lenient value beyond 24 bits, or a negative one, to parts from 0 to
    // 255.
    return {packed & 0xFF, packed >> 8 & 0xFF, packed >> 16 & 0xFF};
}

std::string CellKey(int row, int col) {
    return Numbered("R", row) + Numbered("C", col);
}

void WriteGrid(CIniFile& ini, const CZoneShape& outline) {
    ini.WriteInt(kSection, "GridRowNum", outline.GetGridRows());
    ini.WriteInt(kSection, "GridColNum", outline.GetGridCols());
    // ReadGrid expects cell names unless both numbers are 1, so this condition has to agree with
    // that one.
    if (!outline.IsSplit())
        return;
    for (int row = 0; row < outline.GetGridRows(); ++row)
        for (int col = 0; col < outline.GetGridCols(); ++col)
            ini.WriteString(kSection, CellKey(row, col), outline.GetCellName(row, col));
}

/// The split of an outline, which the writer writes always, and the names of its cells; nothing when it has none.
std::optional<std::pair<int, int>> ReadGrid(CStrictReader& text, QStringList& names) {
    const std::optional<int> rows = text.FindInt(kSection, "GridRowNum", 1, CZoneShape::kMaxGridSide);
    const std::optional<int> cols = text.FindInt(kSection, "GridColNum", 1, CZoneShape::kMaxGridSide);
    // FindInt lets a missing key pass as undamaged, so its absence is noted here.
    if (!rows || !cols)
        text.SetDamaged();
    if (!rows || !cols || (*rows == 1 && *cols == 1))
        return std::nullopt;
    // Row by row: with 2 rows and 3 columns, R1C0 is at index 3. A cell without a key still adds
    // an entry, which keeps the later names in place.
    for (int row = 0; row < *rows; ++row)
        for (int col = 0; col < *cols; ++col)
            names << text.GetName(kSection, CellKey(row, col));
    return std::pair(*rows, *cols);
}

}  // namespace

CIniFile WriteZone(const CZoneShape& zone) {
    CIniFile ini;
    ini.WriteString(kSection, "Name", zone.GetName());
    // Stored as the enumerator's number, so renumbering the kinds would change what stored texts
    // mean.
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

ZoneHandle ReadZone(QByteArrayView stored, bool* damaged) {
    // May run twice on the same text, in order and then by name, so its results are kept in
    // locals.
    return CStrictReader::Read(stored, damaged, [](CStrictReader& text) -> ZoneHandle {
        const QString name = text.GetName(kSection, "Name");
        // Every stored zone has a name.
        if (name.isEmpty())
            text.SetDamaged();
        // The lenient reading has no range check, so the number may still lie outside the limits
        // given here; the same holds for the attribute and the count below.
        const ZoneKind kind{text.GetInt(kSection, "Type", static_cast<int>(ZoneKind::Rectangle),
                                        static_cast<int>(ZoneKind::Polygon), CStrictReader::Lenient{2})};
        const int color = text.GetInt(kSection, "Color", 0, 0xFFFFFF, CStrictReader::Lenient{kYellow});
        const int lowest = static_cast<int>(ZoneAttribute::Outline), highest = static_cast<int>(ZoneAttribute::Hidden);
        const ZoneAttribute attribute{text.GetInt(kSection, "Property", lowest, highest, CStrictReader::Lenient{1})};
        QStringList cells;
        const std::optional<std::pair<int, int>> grid =
            attribute == ZoneAttribute::Outline ? ReadGrid(text, cells) : std::nullopt;

        // The writer writes the two corners of a box, and each vertex of a polygon.
        const bool box = kind == ZoneKind::Rectangle || kind == ZoneKind::Ellipse;
        const int most = static_cast<int>(CPolygonShape::kMaxVertices);
        const int stated = text.GetInt(kSection, "PointNum", box ? 2 : 1, box ? 2 : most, CStrictReader::Lenient{2});
        // Each point has its two keys.
        for (const char* axis : {"_X", "_Y"})
            text.CountKeys(stated, kSection, "Point", most, axis);
        // A point beyond what the text holds is (0, 0), as the count of a damaged text asks for it.
        std::vector<QPoint> points;
        // A lenient count of -1 reads no point, and one above `most` reads `most`.
        for (int i = 0; i < std::clamp(stated, 0, most); ++i) {
            const std::string stem = Numbered("Point", i);
            const int x = text.GetInt(kSection, stem + "_X", INT16_MIN, INT16_MAX, CStrictReader::Lenient{0});
            const int y = text.GetInt(kSection, stem + "_Y", INT16_MIN, INT16_MAX, CStrictReader::Lenient{0});
            // A stored 40000 is damage, yet the lenient reading returns it as it is; the whole
            // zone is then refused.
            if (!std::in_range<std::int16_t>(x) || !std::in_range<std::int16_t>(y))
                return nullptr;
            points.emplace_back(x, y);
        }
        ZoneHandle zone = MakeZone(kind, UnpackColor(color), std::move(points));
        // An attribute out of range also refuses the zone, rather than falling back to a default.
        if (!zone || zone->GetPointCount() == 0 || attribute < ZoneAttribute::Outline ||
            attribute > ZoneAttribute::Hidden)
            return nullptr;
        zone->SetName(name);
        zone->Attribute = attribute;
        if (grid)
            zone->SetGrid(grid->first, grid->second, cells);
        return zone;
    });
}
