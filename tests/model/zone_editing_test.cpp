/*
 * Plays the part of a mouse on zones and rulers: it grips, drags and moves them and compares the
 * resulting coordinates pixel by pixel. One test paints a CZoneMap into an image and samples it.
 * Most expected numbers sit one pixel on either side of a limit, so a changed comparison or
 * rounding shows at once.
 */
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "model/zones/ellipse_shape.h"
#include "model/zones/polygon_shape.h"
#include "model/zones/rect_shape.h"
#include "model/zones/ruler.h"
#include "model/zones/zone_map.h"
#include "support/model_builders.h"

TEST(ZoneEditing, HandlesDragTheirSidesAndSwapWhenDraggedAcross) {
    const struct {
        int Handle;
        QPoint To;
        ZoneBox Box;
        int HandleAfter;
    } cases[] = {
        {0, {5, 6}, {5, 6, 45, 54}, 0},     {1, {0, 30}, {10, 30, 40, 30}, 1}, {2, {70, 10}, {10, 10, 60, 50}, 2},
        {3, {70, 0}, {10, 20, 60, 40}, 3},  {4, {20, 25}, {10, 20, 10, 5}, 4}, {5, {0, 90}, {10, 20, 40, 70}, 5},
        {6, {30, 70}, {30, 20, 20, 50}, 6}, {7, {0, 0}, {0, 20, 50, 40}, 7},   {3, {4, 0}, {4, 20, 6, 40}, 7},
        {0, {55, 70}, {50, 60, 5, 10}, 4},  {2, {60, 65}, {10, 60, 50, 5}, 4},
    };
    for (const auto& c : cases) {
        // The corners are given from right to left; the box is {10, 20, 40, 40}. Handles run
        // clockwise from the top left corner, 0, to the left side, 7. Dragging the right side, 3,
        // to x = 4 crosses the left side at 10, so the grip continues as 7.
        CRectShape zone(Qt::red, 50, 20, 10, 60);
        EXPECT_EQ(zone.MoveHandle(c.To.x(), c.To.y(), c.Handle), c.HandleAfter);
        EXPECT_EQ(zone.GetBox(), c.Box) << c.Handle;
    }
}

TEST(ZoneEditing, HitsHandlesThenTheStrictInside) {
    CEllipseShape zone(Qt::red, 50, 60, 10, 20);
    zone.SetSelected(true);
    EXPECT_EQ(zone.GetPoint(0), QPoint(10, 20));
    // Handle 3 sits at (50, 40). Its square reaches from 3 pixels before that point to 2 after it,
    // so 47 hits and 53 misses.
    EXPECT_EQ(zone.HitTest(47, 37), (Grip{3, Qt::SizeHorCursor}));
    EXPECT_EQ(zone.HitTest(53, 40), std::nullopt);
    EXPECT_EQ(zone.HitTest(10, 30), std::nullopt);
    // The bounding box decides, not the curve: (11, 30) lies outside the ellipse and still grips
    // the body. The same holds for (39, 39), beyond the triangle's long side.
    EXPECT_EQ(zone.HitTest(11, 30), Grip{});

    const CPolygonShape triangle(Qt::red, {{0, 0}, {40, 0}, {0, 40}});
    EXPECT_EQ(triangle.HitTest(41, 1)->Handle, 1);
    EXPECT_EQ(triangle.HitTest(39, 39), Grip{});
    EXPECT_EQ(triangle.HitTest(40, 20), std::nullopt);
}

TEST(ZoneEditing, MovesUpToTheBoundsAndNoFurther) {
    for (const ZoneKind kind : {ZoneKind::Rectangle, ZoneKind::Polygon}) {
        const ZoneHandle zone = MakeZone(kind, Qt::red, {{600, 50}, {10, 20}});
        for (const QPoint refused : {QPoint(41, 0), QPoint(-11, 0), QPoint(0, -21), QPoint(0, 431)})
            zone->Move(refused.x(), refused.y());
        // The limits are 0 to 640 and 0 to 480, and each refused move would pass one of them by a
        // pixel. Had one been applied in part or clamped, this last move would not end at (640,
        // 30).
        zone->Move(40, -20);
        EXPECT_EQ(zone->GetPoint(0), QPoint(640, 30));
    }
}

TEST(ZoneEditing, APolygonTakesAHundredVertices) {
    CPolygonShape polygon(Qt::red);
    for (int i = 0; i < 101; ++i)
        polygon.SetFirstPoint(i, i % 2 * 50);
    EXPECT_EQ(polygon.GetPointCount(), 100);
}

TEST(ZoneEditing, TellsAPointAtTheEdgeFromOneFurtherIn) {
    const CRectShape rectangle(Qt::red, 0, 0, 100, 100);
    // The first point must be close to the edge, 7 pixels but not 8, and the second clearly
    // further in, 18 pixels but not 17. The ellipse and the triangle have limits of their own.
    EXPECT_TRUE(rectangle.IsNearEdgePair(93, 50, 82, 50));
    EXPECT_FALSE(rectangle.IsNearEdgePair(93, 50, 83, 50));
    EXPECT_FALSE(rectangle.IsNearEdgePair(92, 50, 50, 50));
    const CEllipseShape ellipse(Qt::red, 0, 0, 100, 100);
    EXPECT_TRUE(ellipse.IsNearEdgePair(98, 50, 92, 50));
    EXPECT_FALSE(ellipse.IsNearEdgePair(98, 50, 93, 50));
    const CPolygonShape triangle(Qt::red, {{0, 0}, {100, 0}, {0, 100}});
    EXPECT_TRUE(triangle.IsNearEdgePair(49, 49, 40, 40));
    EXPECT_FALSE(triangle.IsNearEdgePair(45, 45, 30, 30));
}

TEST(ZoneMap, DrawsGridsAndTheHandlesOfTheOneSelectedZone) {
    const ZoneHandle outline = RectZone("a", ZoneAttribute::Outline, 10, 10, 50, 50);
    const ZoneHandle other = RectZone("a", ZoneAttribute::General, 60, 10, 90, 50);
    outline->SetGrid(2, 2, {});
    CZoneMap zones;
    zones.Add("1", outline);
    zones.Add("2", other);
    zones.Select(outline);
    zones.Select(other);

    QImage picture(100, 60, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    zones.DrawAll(painter);
    // (30, 20) is on the grid's middle line. (7, 7) would belong to the outline's corner handle,
    // which went away when the other zone was selected.
    EXPECT_EQ(picture.pixelColor(30, 20), Qt::yellow);
    EXPECT_EQ(picture.pixelColor(7, 7), Qt::black);
    EXPECT_EQ(picture.pixelColor(57, 7), Qt::white);

    // Both zones are called "a", and this one is not in channel 1. Nothing may be removed, so a
    // zone is matched by identity and not by name.
    zones.Remove("1", other);
    EXPECT_EQ(zones.FindByAttribute("1", ZoneAttribute::Outline), outline);
    zones.Remove("1", outline);
    zones.RemoveChannel("2");
    EXPECT_TRUE(zones.IsEmpty());
}

TEST(Ruler, IsGrippedByItsLabelFirstAndShortensAtTheMargin) {
    CRuler ruler("A", 7, 57, 10);
    EXPECT_EQ(ruler.HitTest(8, 13), Grip{});
    EXPECT_EQ(ruler.HitTest(2, 5)->Handle, CRuler::kStartEnd);
    EXPECT_EQ(ruler.HitTest(61, 10)->Handle, CRuler::kOtherEnd);
    EXPECT_EQ(ruler.HitTest(62, 10), std::nullopt);

    ruler.Move(-10, -10);
    // Each end is held at the margin of 5 by itself: the start stops there, the other end goes the
    // full 10 pixels, and the length drops from 50 to 42.
    EXPECT_EQ(std::tuple(ruler.StartX, ruler.EndX, ruler.LineY), std::tuple(5, 47, 5));
    const CRuler scaled(ruler, 0.75f);
    EXPECT_EQ(std::tuple(scaled.StartX, scaled.EndX, scaled.LineY), std::tuple(3, 35, 3));
}
