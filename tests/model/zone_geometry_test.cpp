/*
 * Pins down which pixels belong to a zone. RowsOf exposes the scan lines of a shape, and the tests
 * compare them with Contains, with coverage and with the centroid, which treat the ends of a range
 * differently. Later tests split shapes into grid cells and copy them at another scale. The
 * expected values include the roundings, so they are as much a part of the behaviour as the
 * shapes.
 */
#include <random>

#include <gmock/gmock.h>

#include "model/zones/ellipse_shape.h"
#include "model/zones/polygon_shape.h"
#include "model/zones/rect_shape.h"
#include "model/zones/zone_grid.h"
#include "support/model_builders.h"
#include "support/printers.h"

namespace {

using Ranges = std::vector<ScanRange>;

std::map<int, Ranges> RowsOf(const CZoneShape& zone) {
    std::map<int, Ranges> rows;
    for (const auto& [row, line] : zone.GetScanLines()) {
        EXPECT_EQ(line.row, row);
        rows[row] = line.ranges;
    }
    return rows;
}

/// A U that is open at the top.
CPolygonShape Cup() {
    return {Qt::red, {{0, 0}, {10, 0}, {10, 20}, {30, 20}, {30, 0}, {40, 0}, {40, 30}, {0, 30}}};
}

}  // namespace

TEST(ZoneRaster, ARectangleLeavesOutItsBottomRowButContainsIt) {
    const CRectShape rectangle(Qt::red, 14, 23, 10, 20);
    // Row 23 has no scan line, yet Contains accepts it below; for a rectangle the two do not share
    // their lower border.
    EXPECT_EQ(RowsOf(rectangle), (std::map<int, Ranges>{{20, {{10, 14}}}, {21, {{10, 14}}}, {22, {{10, 14}}}}));
    EXPECT_TRUE(rectangle.Contains(14, 23));
    EXPECT_TRUE(rectangle.Contains(10, 20));
    EXPECT_FALSE(rectangle.Contains(15, 23));
    EXPECT_FALSE(rectangle.Contains(10, 19));
}

TEST(ZoneRaster, AnEllipseIsMirroredAboutItsRoundedCentre) {
    const Ranges tip = {{2, 8}}, side = {{1, 9}}, middle = {{0, 10}};
    const std::map<int, Ranges> rows = {{1, tip},  {2, side}, {3, side}, {4, side}, {5, middle},
                                        {6, side}, {7, side}, {8, side}, {9, tip}};
    EXPECT_EQ(RowsOf(CEllipseShape(Qt::red, 0, 0, 10, 10)), rows);
    // The centre of a height of 9 is 4.5, which rounds to 5, so the rows are the same as for a
    // height of 10.
    EXPECT_EQ(RowsOf(CEllipseShape(Qt::red, 0, 0, 10, 9)), rows);

    const CEllipseShape ellipse(Qt::red, 0, 0, 10, 10);
    // Here the ends of a range belong to the zone: row 1 runs from 2 to 8, and 2 is in. Row 0 has
    // no range at all, so even the topmost point of the curve is out.
    EXPECT_TRUE(ellipse.Contains(2, 1));
    EXPECT_FALSE(ellipse.Contains(1, 1));
    EXPECT_FALSE(ellipse.Contains(5, 0));
}

TEST(ZoneRaster, APolygonKeepsTheGapsThatAreInside) {
    const CPolygonShape cup = Cup();
    const auto rows = RowsOf(cup);
    EXPECT_EQ(rows.size(), 31);
    EXPECT_EQ(rows.at(0), Ranges{});  // Two horizontal edges, and the outside between them.
    EXPECT_EQ(rows.at(5), (Ranges{{0, 10}, {30, 40}}));
    // The floor of the gap is a horizontal edge in this very row, but the gap closes one row
    // further down.
    EXPECT_EQ(rows.at(20), (Ranges{{0, 10}, {30, 40}}));
    EXPECT_EQ(rows.at(21), (Ranges{{0, 40}}));
    EXPECT_EQ(rows.at(30), (Ranges{{0, 40}}));
    EXPECT_TRUE(cup.Contains(1, 5));
    // A polygon leaves out both ends of a range, unlike the ellipse above.
    EXPECT_FALSE(cup.Contains(0, 5));
    EXPECT_FALSE(cup.Contains(10, 5));
    EXPECT_FALSE(cup.Contains(20, 5));

    // Slanted edges are stepped from their upper end and truncated towards it.
    EXPECT_EQ(RowsOf(CPolygonShape(Qt::red, {{5, 0}, {10, 3}, {0, 3}})),
              (std::map<int, Ranges>{{0, {{5, 5}}}, {1, {{4, 6}}}, {2, {{2, 8}}}, {3, {{0, 10}}}}));
}

TEST(ZoneRaster, FollowsEveryChangeOfGeometry) {
    const std::vector<QPoint> square = {{0, 0}, {40, 40}};
    const std::vector<QPoint> diamond = {{20, 0}, {40, 20}, {20, 40}, {0, 20}};
    for (const ZoneHandle& zone :
         {MakeZone(ZoneKind::Ellipse, Qt::red, square), MakeZone(ZoneKind::Polygon, Qt::red, diamond)}) {
        // An independent copy, because ScaleFrom starts from the geometry it is given and not from
        // the zone's present one.
        const ZoneHandle before = CloneShapeScaled(*zone, 1, 1);
        // Asking before the first change matters: a raster kept from this call would be out of
        // date after every step that follows.
        ASSERT_TRUE(zone->Contains(20, 20));
        zone->Move(100, 0);
        EXPECT_FALSE(zone->Contains(20, 20));
        EXPECT_FALSE(zone->Contains(170, 20));
        // Both handles are the rightmost one: vertex 1 of the diamond and the right side of the
        // ellipse's box.
        zone->MoveHandle(200, 20, zone->Kind == ZoneKind::Polygon ? 1 : 3);
        EXPECT_TRUE(zone->Contains(170, 20));
        zone->ScaleFrom(*before, 2, 3);
        EXPECT_FALSE(zone->Contains(170, 20));
        EXPECT_TRUE(zone->Contains(40, 110));
    }
}

TEST(ZoneContainment, QuadrantsExcludeBothAxes) {
    // The index of a point is the number of its quadrant: upper left, upper right, lower left,
    // lower right.
    const QPoint inside[] = {{20, 20}, {80, 20}, {20, 80}, {80, 80}};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const CQuadrantShape zone(0, 0, 100, 100, quadrant);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(zone.Contains(inside[other].x(), inside[other].y()), other == quadrant);
        EXPECT_FALSE(zone.Contains(50, inside[quadrant].y()));
        EXPECT_FALSE(zone.Contains(inside[quadrant].x(), 50));
    }
}

TEST(ZoneCoverage, IsDecidedByTheCornersOrElseCounted) {
    const CRectShape zone(Qt::red, 10, 10, 20, 20);
    // With all corners inside, the result is 1 whatever the area, unless the area is 0. With no
    // corner and no centre inside it is 0, even if the box overlaps the zone. Otherwise pixels are
    // counted: 11 × 11 = 121 of 242 is 0.5, and 6 × 4 = 24 over an area of 12 gives 2, as nothing
    // is capped at 1.
    const struct {
        const char* What;
        int X0, Y0, X1, Y1, Area;
        float Coverage;
    } cases[] = {
        {"all corners inside", 12, 12, 18, 18, 5, 1},
        {"no corner, nor the centre", 0, 18, 30, 40, 100, 0},
        {"only the centre", 0, 0, 30, 30, 242, 0.5f},
        {"two corners: 6 × 4 pixels", 15, 12, 25, 16, 12, 2},
        {"no area", 12, 12, 18, 18, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zone.GetCoverage(c.X0, c.Y0, c.X1, c.Y1, c.Area), c.Coverage) << c.What;
}

TEST(ZoneCoverage, EqualsTheCountOfContainedPixelsForEveryKind) {
    const ZoneList zones = {MakeZoneHandle<CRectShape>(Qt::red, 5, 5, 31, 24),
                            MakeZoneHandle<CEllipseShape>(Qt::red, 3, 2, 38, 29), MakeZoneHandle<CPolygonShape>(Cup()),
                            MakeZoneHandle<CQuadrantShape>(0, 0, 41, 31, 1),
                            MakeZoneHandle<CQuadrantShape>(0, 0, 41, 31, 2)};
    std::mt19937 random(1);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    for (const ZoneHandle& zone : zones) {
        int counted = 0;
        for (int round = 0; round < 500; ++round) {
            const int x0 = between(-10, 40), y0 = between(-10, 30), x1 = x0 + between(0, 25), y1 = y0 + between(0, 25);
            // Boxes with both of these corners inside, or both outside, may be settled without
            // counting and would not match the count below, so they are skipped. The check after
            // the loop makes sure that enough boxes remain.
            if (zone->Contains(x0, y0) == zone->Contains(x1, y1))
                continue;
            int inside = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    inside += zone->Contains(x, y);
            ASSERT_EQ(zone->GetCoverage(x0, y0, x1, y1, 77), static_cast<float>(inside) / 77);
            ++counted;
        }
        EXPECT_GT(counted, 50);
    }
}

TEST(ZoneCentroid, IsTheTruncatedMeanWithoutTheRangesEnds) {
    // Without the range's end, the columns are 10 to 13, whose mean 11.5 is cut to 11. A rectangle
    // of no width keeps no column and has no centroid.
    EXPECT_EQ(CRectShape(Qt::red, 10, 20, 14, 23).GetCentroid(), QPoint(11, 21));
    EXPECT_EQ(CEllipseShape(Qt::red, 0, 0, 10, 10).GetCentroid(), QPoint(4, 5));
    EXPECT_EQ(CRectShape(Qt::red, 10, 20, 10, 30).GetCentroid(), std::nullopt);
    EXPECT_EQ(CPolygonShape(Qt::red).GetCentroid(), std::nullopt);
}

TEST(ZoneGrid, SplitsByOrderedCornersIntoRoundedCells) {
    CRectShape backwards(Qt::red, 101, 100, 0, 0);
    ASSERT_TRUE(backwards.SetGrid(3, 2, {"a", "b", "c", "d", "e", "f"}));
    EXPECT_FALSE(backwards.SetGrid(6, 2, {}));
    const CZoneGrid grid(3, 2, backwards);
    ASSERT_EQ(grid.GetCells().size(), 6);
    EXPECT_EQ(grid.GetCell(2, 1)->GetName(), "f");
    // The cell size is rounded first and then multiplied: 101 / 2 gives 51 and 100 / 3 gives 33,
    // so row 2 begins at 66, not 67. The cast is unchecked and relies on the cells of a rectangle
    // being box shapes.
    EXPECT_EQ(static_cast<const CBoxShape&>(*grid.GetCell(2, 1)).GetBox(), (ZoneBox{51, 66, 51, 33}));

    CEllipseShape round(Qt::red, 100, 100, 0, 0);
    round.SetGrid(2, 2, {"nw", "ne", "sw", "se"});
    const ZoneHandle northEast = CZoneGrid(2, 2, round).GetCell(0, 1);
    EXPECT_EQ(northEast->GetName(), "ne");
    EXPECT_TRUE(northEast->Contains(70, 30));
    EXPECT_TRUE(CZoneGrid(2, 2, Cup()).GetCells().empty());
}

TEST(ZoneCopy, DividesTheCoordinatesAndKeepsTheGridOfAnOutlineOnly) {
    const ZoneHandle zone = RectZone("场地", ZoneAttribute::Outline, 10, 11, 101, 50);
    zone->SetGrid(2, 2, {"a", "b", "c", "d"});
    const ZoneHandle copy = CloneShapeScaled(*zone, 2, 0.5f);
    // Coordinates are divided by the factors, so 0.5 doubles them: 11 / 0.5 = 22. 101 / 2 is cut
    // to 50.
    EXPECT_EQ(copy->GetPoint(0), QPoint(5, 22));
    EXPECT_EQ(copy->GetPoint(1), QPoint(50, 100));
    EXPECT_EQ(copy->GetName(), "场地");
    EXPECT_EQ(copy->GetCellName(1, 0), "c");

    zone->Attribute = ZoneAttribute::General;
    EXPECT_FALSE(CloneShapeScaled(*zone, 1, 1)->IsSplit());
}
