/*
 * Drives the video display with real mouse events and checks what reaches the platform's channel,
 * what is announced by signals and what is refused with a notice. Each test starts with one arena
 * "A" on a 640x480 frame. Mouse positions are in display pixels while zones and rulers are stored
 * in video pixels, so most expected numbers are the mouse positions divided by the display's
 * scale. Shapes are named in a modal dialog, so the gesture that opens it runs inside RunModal
 * together with the steps that answer it.
 */
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

#include "controls/video/video_display_window.h"
#include "support/modal_driver.h"
#include "support/model_builders.h"
#include "support/notice_recorder.h"

using testing::ElementsAre;

namespace {

// Platform must be declared before Channel, because the reference is bound to an arena that is
// added to Platform in the initializer list. Display comes last and is therefore destroyed before
// the platform it was given.
class VideoDisplay : public testing::Test {
protected:
    VideoDisplay() : Channel(AddArena(Platform, "A", 41, 41, 601, 441)) {
        Display.SetPlatform(Platform);
        // cv::Mat takes rows before columns, and its channels are blue, green, red here, so the
        // frame shows as QColor(0, 0, 200).
        Display.ShowFrame(cv::Mat(480, 640, CV_8UC3, cv::Scalar(200, 0, 0)));
        ShowWindow(Display);
    }

    // The drag opens the naming dialog and cannot return before that dialog is closed, so the
    // answers have to be handed over beforehand.
    void Draw(ZoneKind kind, QPoint from, QPoint to, const QString& name, const QString& radio) {
        Display.BeginDrawShape("A", kind, Qt::red);
        RunModal([&] { Drag(Display, {from, to}); }, {NameZone(name, radio)});
    }

    // Captures by value, because the returned step runs after the caller's arguments may be gone.
    static ModalStep NameZone(const QString& name, const QString& radio) {
        return [=](QWidget& dialog) {
            TypeOver(dialog, "nameEdit", name);
            Click(dialog, radio);
            Click(dialog, "okButton");
        };
    }

    static std::pair<QPoint, QPoint> CornersOf(const ZoneHandle& zone) {
        return {zone->GetPoint(0), zone->GetPoint(1)};
    }

    NoticeRecorder Notices;
    CPlatform Platform;
    CPlatformChannel& Channel;
    CMyVideoDisplayWindow Display;
};

}  // namespace

TEST_F(VideoDisplay, AZoneLandsOnTheSameVideoPixelsAtAnyDisplaySize) {
    Draw(ZoneKind::Ellipse, {100, 80}, {300, 240}, "full", "interestRadio");
    // 480x360 is three quarters of the video, so the corner (75, 60) stands for (100, 80) and
    // (225, 180) for (300, 240).
    Display.SetDisplaySize(480, 360);
    Draw(ZoneKind::Ellipse, {75, 60}, {225, 180}, "small", "interestRadio");

    for (const char* name : {"full", "small"})
        EXPECT_EQ(CornersOf(Display.FindZone("A", name)), std::pair(QPoint(100, 80), QPoint(300, 240))) << name;
    const QImage picture = Display.grab().toImage();
    // The arena's left side at video x 41 falls on display x 30.75, which is drawn at 30.
    EXPECT_EQ(picture.pixelColor(30, 100), Qt::yellow);
    // This is the centre of both ellipses, and the frame still shows there.
    EXPECT_EQ(picture.pixelColor(150, 120), QColor(0, 0, 200));
}

TEST_F(VideoDisplay, APolygonIsClickedAndClosedWithTheRightButton) {
    QSignalSpy created(&Display, &CMyVideoDisplayWindow::WM_SHAPE_CREATED);
    Display.BeginDrawShape("A", ZoneKind::Polygon, Qt::red);
    QTest::mouseClick(&Display, Qt::LeftButton, {}, {100, 100});
    QTest::mouseClick(&Display, Qt::LeftButton, {}, {200, 100});
    // The right click both adds the third vertex and closes the polygon, which is why two left
    // clicks give three points.
    RunModal([&] { QTest::mouseClick(&Display, Qt::RightButton, {}, {150, 200}); }, {NameZone("洞", "hiddenRadio")});

    EXPECT_EQ(created.size(), 1);
    const ZoneHandle zone = Display.FindZoneByAttribute("A", ZoneAttribute::Hidden);
    EXPECT_EQ(zone->GetPointCount(), 3);
    EXPECT_TRUE(zone->Contains(150, 150));
}

TEST_F(VideoDisplay, RefusesShapesThatWouldSpoilTheChannel) {
    QSignalSpy created(&Display, &CMyVideoDisplayWindow::WM_SHAPE_CREATED);
    // Takes the names a to d, so that "c" below collides with a grid zone, just as "场地" collides
    // with the arena's outline.
    Display.SetZoneGrid("A", 2, 2, {"a", "b", "c", "d"});
    Draw(ZoneKind::Rectangle, {50, 50}, {90, 90}, "second", "outlineRadio");
    Draw(ZoneKind::Rectangle, {50, 50}, {90, 90}, "场地", "generalRadio");
    Draw(ZoneKind::Rectangle, {50, 50}, {90, 90}, "c", "priorityRadio");
    Display.RemoveChannel("A");
    Draw(ZoneKind::Rectangle, {50, 50}, {90, 90}, "first", "generalRadio");
    Display.BeginDrawShape("A", ZoneKind::Rectangle, Qt::red);
    RunModal(
        [&] {
            Drag(Display, {{50, 50}, {90, 90}});
        },
        {[](QWidget& dialog) {
            Click(dialog, "okButton");
            // One character more than the 25 that the notice allows. The dialog stays open after
            // both refusals, so it has to be cancelled.
            NameZone(QString(26, u'区'), "outlineRadio")(dialog);
            Click(dialog, "cancelButton");
        }});

    EXPECT_THAT(Notices.Take(), ElementsAre("平台轮廓图已经创建了, 不能重复创建!", "不能为两个图元取同样的名字!",
                                            "不能为两个图元取同样的名字!", "请先创建平台轮廓图", "请为新添加的图元命名",
                                            "名称过长:最多51个英文字符或25个汉字"));
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(VideoDisplay, AShapeWithoutAreaIsDroppedBeforeItIsNamed) {
    QSignalSpy created(&Display, &CMyVideoDisplayWindow::WM_SHAPE_CREATED);
    const auto box = [&](ZoneKind kind, std::vector<QPoint> points) {
        Display.BeginDrawShape("A", kind, Qt::red);
        // The empty list of steps means that no naming dialog is to be answered.
        RunModal([&] { Drag(Display, points); }, {});
    };
    const auto polygon = [&](std::vector<QPoint> vertices) {
        Display.BeginDrawShape("A", ZoneKind::Polygon, Qt::red);
        RunModal(
            [&] {
                // The last vertex is recognised by its address, since a polygon below repeats a
                // point and comparing values could confuse the two.
                for (const QPoint& vertex : vertices)
                    QTest::mouseClick(&Display, &vertex == &vertices.back() ? Qt::RightButton : Qt::LeftButton, {},
                                      vertex);
            },
            {});
    };

    for (const ZoneKind kind : {ZoneKind::Rectangle, ZoneKind::Ellipse}) {
        box(kind, {{100, 100}, {100, 100}});
        // The drag passes through a point with height but ends level with its start, so only the
        // released position can decide.
        box(kind, {{100, 100}, {100, 140}, {200, 100}});
    }
    polygon({{100, 100}});
    polygon({{100, 100}, {100, 100}, {200, 200}});
    // Four different vertices, all on the line x = y: counting them would not be enough.
    polygon({{100, 100}, {150, 150}, {200, 200}, {120, 120}});
    // What the channel gets is in video pixels, two of these in each direction.
    Display.SetDisplaySize(1280, 960);
    // One display pixel is half a video pixel here, so 100 and 101 both land on video pixel 50.
    box(ZoneKind::Rectangle, {{100, 100}, {101, 101}});

    const QString boxRefusal = "区域没有面积,请按住鼠标左键拖动画出区域";
    const QString polygonRefusal = "多边形至少要有三个不在一条直线上的顶点";
    EXPECT_THAT(Notices.Take(), ElementsAre(boxRefusal, boxRefusal, boxRefusal, boxRefusal, polygonRefusal,
                                            polygonRefusal, polygonRefusal, boxRefusal));
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(Display.FindZoneByAttribute("A", ZoneAttribute::General), nullptr);

    // The tool is put down, as after a named shape.
    RunModal([&] { Drag(Display, {{300, 300}, {400, 400}}); }, {});
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(VideoDisplay, DragsReachTheChannelsOwnObjectsAndClicksDoNot) {
    Display.SetDisplaySize(320, 240);
    Display.SelectZone("A", "场地");
    // A press and release on the spot must not even round the outline: going through the half-size
    // display would turn 41 into 40.
    Drag(Display, {{100, 100}, {100, 100}});
    EXPECT_EQ(CornersOf(Channel.GetOutlineZone()), std::pair(QPoint(41, 41), QPoint(601, 441)));

    Drag(Display, {{100, 100}, {110, 105}});
    // The first drag moves the outline by (10, 5) display pixels. The right side, 601, is 300 on
    // the display, becomes 310 and so 620 in the video. The left side is then pulled past it to
    // 315, which is 630, and the two sides change roles.
    Drag(Display, {{30, 125}, {312, 125}, {315, 125}});  // The left side, across the right one.
    EXPECT_EQ(CornersOf(Channel.GetOutlineZone()), std::pair(QPoint(620, 50), QPoint(630, 450)));

    QSignalSpy rulerChanged(&Display, &CMyVideoDisplayWindow::WM_RULER_CHANGED);
    Display.SelectRuler("A");
    // The end goes from display x 105 to 205, which is 210 to 410 in the video. From a start at 10
    // that makes the ruler 400 pixels long.
    Drag(Display, {{105, 5}, {205, 50}});
    EXPECT_EQ(Channel.GetScale(), 0.5f);
    EXPECT_EQ(rulerChanged.size(), 1);
}

TEST_F(VideoDisplay, MovingARulerKeepsItsLengthOnAnEnlargedDisplay) {
    // A length of 203 is 355.25 display pixels at a scale of 1.75, so rounding each end separately
    // during a move could change it.
    Channel.GetRuler()->EndX = 213;
    Display.SetDisplaySize(1120, 840);
    Display.SelectRuler("A");
    for (int step = 1; step <= 7; ++step) {
        // The label is where the ruler is grabbed, and it moves along, so its place is worked out
        // again before every drag.
        const QPoint label = CRuler(*Channel.GetRuler(), 1.75f).LabelRect().center();
        Drag(Display, {label, label + QPoint(step, step)});
        EXPECT_EQ(Channel.GetRuler()->EndX - Channel.GetRuler()->StartX, 203);
    }
    // The steps 1 to 7 add up to 28 display pixels, or 16 in the video. The tolerance covers the
    // rounding of seven separate drags.
    EXPECT_NEAR(Channel.GetRuler()->StartX, 10 + 28 / 1.75, 2);
}

TEST_F(VideoDisplay, ALockedDisplayReportsADragOnceAndChangesNothing) {
    QSignalSpy refused(&Display, &CMyVideoDisplayWindow::WM_QUERY_SHAPE_MOVE);
    QSignalSpy changed(&Display, &CMyVideoDisplayWindow::WM_SHAPES_CHANGED);
    Display.SelectZone("A", "场地");
    Display.SetLocked(true);
    // Two moves within one press, yet a single refusal is reported.
    Drag(Display, {{100, 100}, {110, 105}, {120, 105}});
    EXPECT_EQ(refused.size(), 1);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(Channel.GetOutlineZone()->GetPoint(0), QPoint(41, 41));
}
