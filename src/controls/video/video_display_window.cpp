/*
 * Shows video frames with zones and rulers on top, and lets the operator draw, move and reshape
 * them with the mouse. Each shape is held twice: in video pixels, as the rest of the program uses
 * it, and as a copy in display pixels, which is painted and hit by the mouse. Rescale() remakes
 * the display copies when either size changes. A press, its moves and the release work on the
 * display copy; the end of a drag or drawing carries the result over to video pixels and then
 * emits a signal. At most one shape is selected or being drawn at a time.
 */
#include "controls/video/video_display_window.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include "base/names.h"
#include "base/notice.h"
#include "controls/look/look.h"
#include "controls/video/zone_info_input_dlg.h"
#include "model/zones/ellipse_shape.h"
#include "model/zones/polygon_shape.h"
#include "model/zones/rect_shape.h"
#include "model/zones/zone_factory.h"

namespace {

constexpr int kBorderWidth = 2;
constexpr QRect kNoteRect(0, 0, 180, 30);

ZoneHandle MakeEmptyShape(ZoneKind kind, const QColor& color) {
    if (kind == ZoneKind::Polygon)
        return MakeZoneHandle<CPolygonShape>(color);
    return kind == ZoneKind::Ellipse ? MakeZoneHandle<CEllipseShape>(color) : MakeZoneHandle<CRectShape>(color);
}

/// Without area a zone holds no animal, and an outline of none gives a channel that never tracks.
bool HasArea(const CZoneShape& zone) {
    // Points 0 and 1 are opposite corners here. A drag from (10, 20) to (50, 20) has a height of 0
    // and so no area.
    if (zone.Kind != ZoneKind::Polygon) {
        const QPoint diagonal = zone.GetPoint(1) - zone.GetPoint(0);
        return diagonal.x() != 0 && diagonal.y() != 0;
    }
    // Some three vertices must not lie on one line. If none is off the line through the first and another, all are
    // on it.
    if (zone.GetPointCount() < 3)
        return false;
    // Compares cross products of the vectors from the first vertex. With (2, 2) and (4, 4) both
    // products are 8, so the points are in line; with (2, 2) and (4, 5) they are 10 and 8, which
    // proves an area. A vertex that repeats the first gives a zero vector and proves nothing.
    const QPoint first = zone.GetPoint(0);
    for (int i = 1; i < zone.GetPointCount(); ++i)
        for (int j = i + 1; j < zone.GetPointCount(); ++j) {
            const QPoint a = zone.GetPoint(i) - first;
            const QPoint b = zone.GetPoint(j) - first;
            if (a.x() * b.y() != a.y() * b.x())
                return true;
        }
    return false;
}

// buttons() holds all the buttons that are down, so the comparison also fails when a second one is
// pressed along with the left.
bool IsPlainLeftDrag(const QMouseEvent& event) {
    return event.buttons() == Qt::LeftButton && !(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

/// The names of the channel's zones and of its outline's cells, which a new zone's name must not read like.
QStringList ZoneNames(const CZoneMap& zones, const QString& channel) {
    // A channel without zones gives an empty list.
    QStringList names;
    if (const auto shown = zones.GetAll().find(channel); shown != zones.GetAll().end())
        for (const ZoneHandle& zone : shown->second) {
            names << zone->GetName();
            if (zone->Attribute == ZoneAttribute::Outline)
                names << zone->GetCellNames();
        }
    return names;
}

}  // namespace

CMyVideoDisplayWindow::CMyVideoDisplayWindow(QWidget* parent) : QWidget(parent) {
    setObjectName("videoDisplay");
    setAccessibleName("视频画面");
    // Qt then does not clear the widget before painting, so paintEvent() has to cover the whole
    // rectangle, with or without a frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are needed without a button down as well, for the cursor over a grip and for the
    // polygon side that follows the mouse.
    setMouseTracking(true);
    setFixedSize(VideoSize);
}

void CMyVideoDisplayWindow::SetFrameSize(int width, int height) {
    // Set even if the size turns out to be the same, since mousePressEvent() ignores presses until
    // then.
    VideoSizeKnown = true;
    // A size of 0 is raised to 1, because the scales come from it and 1 / ScaleX must stay finite.
    // An unchanged size skips Rescale() and so leaves the selection alone.
    if (const QSize size(std::max(width, 1), std::max(height, 1)); std::exchange(VideoSize, size) != size)
        Rescale();
}

void CMyVideoDisplayWindow::SetDisplaySize(int width, int height) {
    if (size() != QSize(width, height)) {
        // Comes before Rescale(), which reads the new width and height from the widget.
        setFixedSize(width, height);
        Rescale();
    }
}

void CMyVideoDisplayWindow::Rescale() {
    // The scales are video pixels per display pixel: a video 1440 wide on a display 720 wide gives
    // 2. Multiplying by them leads to video pixels, dividing to display pixels.
    ScaleX = static_cast<float>(VideoSize.width()) / static_cast<float>(width());
    ScaleY = static_cast<float>(VideoSize.height()) / static_cast<float>(height());
    // The selection, the held grip and an unfinished shape refer to display copies at the old
    // scale, so they are given up before those copies are replaced.
    ClearSelection();
    ShownZones.Clear();
    // Starts from the video copies, not from the old display copies, so that rounding does not add
    // up over repeated changes of size.
    for (const auto& [channel, zones] : VideoZones.GetAll())
        for (const ZoneHandle& zone : zones)
            ShownZones.Add(channel, ShownCopy(*zone));
    ShownRulers.Clear();
    for (const RulerHandle& ruler : VideoRulers.GetAll())
        AddRuler(ruler);
}

ZoneHandle CMyVideoDisplayWindow::ShownCopy(const CZoneShape& zone) const {
    ZoneHandle copy = CloneShapeScaled(zone, ScaleX, ScaleY);
    // The copy's points are in display pixels, so its bounds must be the display's too and not the
    // video's.
    copy->BoundsWidth = width();
    copy->BoundsHeight = height();
    return copy;
}

void CMyVideoDisplayWindow::ShowFrame(const cv::Mat& frame, FrameMode mode) {
    if (frame.empty())
        return ClearFrame();
    // The image is allocated anew just when the frame size changes; otherwise the next frame
    // overwrites the last.
    if (Frame.size() != QSize(frame.cols, frame.rows))
        Frame = QImage(frame.cols, frame.rows, QImage::Format_RGB32);
    // Wraps the image's own memory, with its line length, so that cvtColor() writes straight into
    // it. Size and type must match the conversion's result: otherwise OpenCV would allocate
    // another buffer and the image would stay as it was. RGB32 lies in memory as blue, green, red
    // and a filler byte on little-endian machines, hence BGRA.
    cv::Mat pixels(frame.size(), CV_8UC4, Frame.bits(), Frame.bytesPerLine());
    cv::cvtColor(frame, pixels, cv::COLOR_BGR2BGRA);
    Mode = mode;
    update();
}

void CMyVideoDisplayWindow::ClearFrame() {
    Frame = {};
    update();
}

void CMyVideoDisplayWindow::SetLocked(bool locked) {
    Locked = locked;
    // An unfinished drawing is dropped, while a selected shape stays selected. DragTo() checks the
    // lock by itself.
    if (locked && NewShape)
        ClearSelection();
}

void CMyVideoDisplayWindow::SetShowZones(bool show) {
    ShowZones = show;
    update();
}

void CMyVideoDisplayWindow::SetShowRulers(bool show) {
    ShowRulers = show;
    update();
}

void CMyVideoDisplayWindow::SetPlatform(const CPlatform& platform) {
    // The old shapes go first, so that a change of size does not rescale them, and the new ones
    // come after SetFrameSize(), so that their display copies are made at the right scale.
    ClearZones();
    ClearRulers();
    SetFrameSize(platform.VideoWidth, platform.VideoHeight);
    for (const ChannelHandle& channel : platform.GetChannels()) {
        if (channel->GetRuler())
            AddRuler(channel->GetRuler());
        for (const ZoneHandle& zone : channel->GetAllZones())
            AddZone(channel->ChannelName, zone);
    }
}

void CMyVideoDisplayWindow::AddZone(const QString& channel, const ZoneHandle& zone) {
    // Cells are not held as zones of their own here; the outline carries them as its grid, see
    // SetZoneGrid().
    if (zone->IsCell())
        return;
    VideoZones.Add(channel, zone);
    ShownZones.Add(channel, ShownCopy(*zone));
    update();
}

bool CMyVideoDisplayWindow::RemoveZone(const QString& channel, const QString& name) {
    const ZoneHandle zone = FindZone(channel, name);
    if (!zone)
        return false;
    // Otherwise the selection would go on holding a zone that is no longer on the display, and a
    // drag would still change it.
    if (zone == SelectedZone.Video)
        ClearSelection();
    VideoZones.Remove(channel, zone);
    // The display copy is another object than `zone`, so the name is what ties the two together.
    ShownZones.Remove(channel, ShownZones.FindByName(channel, name));
    update();
    return true;
}

void CMyVideoDisplayWindow::SetZoneGrid(const QString& channel, int rows, int columns, const QStringList& names) {
    // Both copies get the grid, so that what is painted agrees with the names that MayAdd()
    // checks. A channel without an outline is left as it is.
    for (const CZoneMap* zones : {&VideoZones, &ShownZones})
        if (const ZoneHandle outline = zones->FindByAttribute(channel, ZoneAttribute::Outline))
            outline->SetGrid(rows, columns, names);
    update();
}

void CMyVideoDisplayWindow::ClearZones() {
    ClearSelection();
    VideoZones.Clear();
    ShownZones.Clear();
}

ZoneHandle CMyVideoDisplayWindow::FindZone(const QString& channel, const QString& name) const {
    return VideoZones.FindByName(channel, name);
}

ZoneHandle CMyVideoDisplayWindow::FindZoneByAttribute(const QString& channel, ZoneAttribute attribute) const {
    return VideoZones.FindByAttribute(channel, attribute);
}

void CMyVideoDisplayWindow::AddRuler(const RulerHandle& ruler) {
    VideoRulers.AddUnique(ruler);
    // Rulers use ScaleX alone. At a scale of 2, one of 400 video pixels is shown 200 pixels long.
    ShownRulers.AddUnique(std::make_shared<CRuler>(*ruler, 1 / ScaleX));
    update();
}

void CMyVideoDisplayWindow::RemoveRuler(const QString& name) {
    if (SelectedRuler.Video && SelectedRuler.Video->RulerName == name)
        ClearSelection();
    VideoRulers.RemoveByName(name);
    ShownRulers.RemoveByName(name);
    update();
}

void CMyVideoDisplayWindow::ClearRulers() {
    ClearSelection();
    VideoRulers.Clear();
    ShownRulers.Clear();
}

void CMyVideoDisplayWindow::RemoveChannel(const QString& channel) {
    ClearSelection();
    VideoZones.RemoveChannel(channel);
    ShownZones.RemoveChannel(channel);
    // A channel's ruler is filed under the channel's name.
    RemoveRuler(channel);
}

// Also abandons a shape that is being drawn. NewShapeStarted has to fall together with NewShape,
// as paintEvent() and mouseReleaseEvent() use the shape without a check once the flag is set.
void CMyVideoDisplayWindow::ClearSelection() {
    ShownZones.Deselect();
    ShownRulers.Deselect();
    SelectedZone = {};
    SelectedRuler = {};
    Held.reset();
    NewShape.reset();
    NewShapeStarted = false;
    unsetCursor();
    update();
}

void CMyVideoDisplayWindow::SelectZone(const QString& channel, const QString& name) {
    // Comes before the checks, so a name that is not found, or a zone that may not be edited,
    // leaves nothing selected.
    ClearSelection();
    const ZoneHandle zone = FindZone(channel, name);
    const ZoneHandle outline = FindZoneByAttribute(channel, ZoneAttribute::Outline);
    // The general zones of a split outline are not edited one by one.
    if (!zone || (zone->Attribute == ZoneAttribute::General && outline && outline->IsSplit()))
        return;
    SelectedZone = {ShownZones.FindByName(channel, name), zone};
    ShownZones.Select(SelectedZone.Shown);
}

void CMyVideoDisplayWindow::SelectRuler(const QString& name) {
    // Drops a selected zone too. GripAt(), DragTo() and EndDrag() look at the zone first and would
    // otherwise never reach the ruler.
    ClearSelection();
    SelectedRuler = {ShownRulers.Find(name), VideoRulers.Find(name)};
    ShownRulers.Select(name);
}

void CMyVideoDisplayWindow::BeginDrawShape(const QString& channel, ZoneKind kind, const QColor& color) {
    ClearSelection();
    // The shape has no points yet, and NewShapeStarted stays false until the first left press, so
    // nothing of it is painted before then.
    NewShape = MakeEmptyShape(kind, color);
    NewShapeChannel = channel;
    setCursor(Qt::CrossCursor);
}

void CMyVideoDisplayWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Frame.isNull()) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(VideoAreaBrush(), kBorderWidth));
        painter.drawRect(rect());
        return;
    }

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The frame is stretched over the widget first, and zones, rulers, the unfinished shape and
    // the note are painted over it in that order.
    painter.drawImage(rect(), Frame);
    if (ShowZones)
        ShownZones.DrawAll(painter);
    if (ShowRulers)
        ShownRulers.DrawAll(painter);
    if (NewShapeStarted)
        NewShape->Draw(painter);
    if (Mode == FrameMode::Analysing) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.drawText(kNoteRect, Qt::TextSingleLine,
                         fontMetrics().elidedText("正在分析运动轨迹数据....", Qt::ElideRight, kNoteRect.width()));
    }
}

// Qt keeps sending moves to the widget while a button is held, even from outside it. On a display
// 640 wide, an x of -5 becomes 1 and one of 700 becomes 639.
QPoint CMyVideoDisplayWindow::Clamped(const QMouseEvent& event) const {
    const QPoint point = event.position().toPoint();
    return {std::clamp(point.x(), 1, width() - 1), std::clamp(point.y(), 1, height() - 1)};
}

void CMyVideoDisplayWindow::mousePressEvent(QMouseEvent* event) {
    if (!VideoSizeKnown)
        return;
    const QPoint point = Clamped(*event);
    // A right click sets a polygon's last vertex and finishes it. If too few vertices came before,
    // HasArea() turns the shape down in FinishShape().
    if (event->button() == Qt::RightButton && NewShape && NewShape->Kind == ZoneKind::Polygon) {
        NewShape->AddPoint(point.x(), point.y());
        FinishShape();
    } else if (event->button() == Qt::LeftButton && NewShape && !Locked) {
        // Both ends start at the pressed point, so a rectangle or ellipse that is clicked but not
        // dragged has no area and is refused on release.
        NewShape->SetFirstPoint(point.x(), point.y());
        NewShape->SetLastPoint(point.x(), point.y());
        NewShapeStarted = true;
    } else if (event->button() == Qt::LeftButton) {
        // The grip is taken even while locked, so that an attempt to drag gets as far as DragTo(),
        // which reports it.
        Held = GripAt(point);
        LastPoint = point;
        Dragged = false;
    }
    update();
}

void CMyVideoDisplayWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = Clamped(*event);
    if (NewShape) {
        // A polygon follows the mouse between clicks with no button down; the other kinds need the
        // left button held.
        if (NewShapeStarted && (NewShape->Kind == ZoneKind::Polygon || IsPlainLeftDrag(*event))) {
            NewShape->SetLastPoint(point.x(), point.y());
            update();
        }
    } else if (!Held) {
        const std::optional<Grip> grip = GripAt(point);
        setCursor(grip ? grip->Cursor : Qt::ArrowCursor);
    } else if (IsPlainLeftDrag(*event) && point != LastPoint) {
        DragTo(point);
    }
    // Updated after DragTo(), which takes its step from the difference between the two points.
    LastPoint = point;
}

void CMyVideoDisplayWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Letting go of the left button ends a rectangle or an ellipse, but not a polygon, which waits
    // for the right click.
    if (NewShapeStarted && NewShape->Kind != ZoneKind::Polygon) {
        const QPoint point = Clamped(*event);
        NewShape->SetLastPoint(point.x(), point.y());
        // The exchange lets go of the grip whether or not the display is locked. A click on a grip
        // without a move also reaches EndDrag(), with Dragged still false.
        FinishShape();
    } else if (std::exchange(Held, std::nullopt) && !Locked) {
        EndDrag();
    }
}

// Just the selected shape can be gripped; with no selection the result is empty and the cursor
// stays an arrow.
std::optional<Grip> CMyVideoDisplayWindow::GripAt(QPoint point) const {
    if (SelectedZone.Shown)
        return SelectedZone.Shown->HitTest(point.x(), point.y());
    if (SelectedRuler.Shown)
        return SelectedRuler.Shown->HitTest(point.x(), point.y());
    return std::nullopt;
}

void CMyVideoDisplayWindow::DragTo(QPoint point) {
    if (Locked) {
        // Letting go first means that the signal comes once for a press, not again with each
        // further move.
        Held.reset();
        emit WM_QUERY_SHAPE_MOVE();
        return;
    }
    // A whole shape moves by the step since the last event, while a zone's handle is put at the
    // mouse position itself. MoveHandle() returns the handle to go on with, which the next move
    // uses. A ruler's end takes the horizontal step alone.
    const QPoint step = point - LastPoint;
    const bool whole = Held->Handle == Grip::kWhole;
    if (SelectedZone.Shown && whole)
        SelectedZone.Shown->Move(step.x(), step.y());
    else if (SelectedZone.Shown)
        Held->Handle = SelectedZone.Shown->MoveHandle(point.x(), point.y(), Held->Handle);
    else if (whole)
        SelectedRuler.Shown->Move(step.x(), step.y());
    else
        SelectedRuler.Shown->MoveEnd(Held->Handle, step.x());
    Dragged = true;
    update();
}

void CMyVideoDisplayWindow::EndDrag() {
    // Scaling there and back truncates. So a mere click leaves a zone alone, and a ruler takes only the steps that it
    // was dragged by: a pixel lost from its length would change every distance.
    if (const auto& [shown, video] = SelectedZone; shown) {
        if (Dragged)
            video->ScaleFrom(*shown, ScaleX, ScaleY);
        emit WM_SHAPES_CHANGED(video->Attribute);
    } else {
        CRuler& ruler = *SelectedRuler.Video;
        // The ruler as it was shown before the drag, made anew from the video copy, which the drag
        // has not touched.
        const CRuler before(ruler, 1 / ScaleX);
        // At a scale of 1.5, a start at 100 is shown at 66. Dragged to 76, it adds (76 - 66) * 1.5
        // = 15 and gives 115, where scaling 76 directly would give 114. Without a drag the
        // differences are 0 and the ruler keeps its values.
        for (const auto position : {&CRuler::StartX, &CRuler::EndX, &CRuler::LineY})
            ruler.*position += qRound(static_cast<float>(*SelectedRuler.Shown.*position - before.*position) * ScaleX);
        // Places the display copy again from the video copy, so that the next drag starts from the
        // same rounding as `before`.
        SelectedRuler.Shown->SetScaled(ruler.StartX, ruler.EndX, ruler.LineY, 1 / ScaleX);
        emit WM_RULER_CHANGED();
    }
}

void CMyVideoDisplayWindow::FinishShape() {
    NewShape->Closed = true;
    // Kept in local variables, because ClearSelection() resets NewShape and the zone is added
    // after that.
    const ZoneHandle drawn = NewShape;
    const QString channel = NewShapeChannel;
    drawn->BoundsWidth = width();
    drawn->BoundsHeight = height();
    // The clone at scale 1 copies the shape as drawn; ScaleFrom() then gives it its points in
    // video pixels, and the bounds follow to match.
    const ZoneHandle zone = CloneShapeScaled(*drawn, 1, 1);
    zone->ScaleFrom(*drawn, ScaleX, ScaleY);
    zone->BoundsWidth = VideoSize.width();
    zone->BoundsHeight = VideoSize.height();
    // In video pixels, which is what the channel gets: a narrow shape on an enlarged display may have none there.
    if (!HasArea(*zone)) {
        ClearSelection();
        Notify(zone->Kind == ZoneKind::Polygon ? "多边形至少要有三个不在一条直线上的顶点"
                                               : "区域没有面积,请按住鼠标左键拖动画出区域",
               "图元");
        return;
    }

    update();
    CZoneInfoInputDlg dialog(this);
    // NewShape is still set while the dialog is open, so the closed shape stays visible behind it.
    // It is cleared afterwards, whatever the answer.
    const bool named = dialog.DoModal();
    ClearSelection();
    // A cancelled dialog ends here without a notice, as MayAdd() is then not called.
    if (!named || !MayAdd(channel, dialog.GetName(), dialog.GetAttribute()))
        return;

    // Both copies must bear the same name, since later look-ups and removals match them by it.
    for (const ZoneHandle& shape : {drawn, zone}) {
        shape->SetName(dialog.GetName());
        shape->Attribute = dialog.GetAttribute();
    }
    ShownZones.Add(channel, drawn);
    VideoZones.Add(channel, zone);

    // Emitted once both maps hold the zone, so that a receiver can already find it by its name.
    emit WM_SHAPE_CREATED(zone->Attribute, zone->GetName());
    if (zone->Attribute == ZoneAttribute::Outline)
        emit WM_ENABLE_SPLIT_BUTTONS(zone->Kind);
}

// Checks in turn and shows a notice for the first rule that is broken: one outline per channel,
// the outline before any other zone, no name used twice in the channel or among the outline's
// cells, and none that reads like another. Names in other channels do not count. The check of cell
// names needs its guard, because there is no outline yet when the first one is being added.
bool CMyVideoDisplayWindow::MayAdd(const QString& channel, const QString& name, ZoneAttribute attribute) const {
    const ZoneHandle outline = FindZoneByAttribute(channel, ZoneAttribute::Outline);
    if (attribute == ZoneAttribute::Outline && outline)
        Notify("平台轮廓图已经创建了, 不能重复创建!", "平台轮廓图");
    else if (attribute != ZoneAttribute::Outline && !outline)
        Notify("请先创建平台轮廓图", "平台轮廓图");
    else if (VideoZones.Contains(channel, name) || (outline && outline->GetCellNames().contains(name)))
        Notify("不能为两个图元取同样的名字!", "图元命名");
    else if (const std::optional<QString> other = FindLookalike(name, ZoneNames(VideoZones, channel)))
        Notify(LookalikeRefusal(name, *other), "图元命名");
    else
        return true;
    return false;
}
