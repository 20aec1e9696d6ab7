/*
 * Places, edits and draws a ruler, and keeps the list of them. Grips, label, hit test and drawing
 * are all derived from StartX, EndX and LineY, so changing these three numbers moves everything.
 * The list holds its rulers by handle, looks them up by RulerName and sets their selection, which
 * decides whether Draw shows the grips.
 */
#include "model/zones/ruler.h"

#include <algorithm>

#include <QPainter>

namespace {

constexpr int kPenWidth = 2;
/// Half the side of an end's grip; also the margin that keeps the start's grip in the picture.
constexpr int kGripReach = 5;
constexpr int kHandleInset = 2;
constexpr QPoint kLabelOffset(0, 2);
constexpr QSize kLabelSize(50, 30);

QRect GripAt(int x, int y) {
    return {x - kGripReach, y - kGripReach, 2 * kGripReach, 2 * kGripReach};
}

}  // namespace

// The selection is not taken over: a scaled copy starts out unselected.
CRuler::CRuler(const CRuler& other, float factor) : RulerName(other.RulerName) {
    SetScaled(other.StartX, other.EndX, other.LineY, factor);
}

void CRuler::SetScaled(int x0, int x1, int y, float factor) {
    // The cast cuts off the fraction: 101 at a factor of 0.5 becomes 50.
    const auto scaled = [factor](int value) { return static_cast<int>(static_cast<float>(value) * factor); };
    StartX = scaled(x0);
    EndX = scaled(x1);
    LineY = scaled(y);
}

QRect CRuler::StartBox() const {
    return GripAt(StartX, LineY);
}

QRect CRuler::EndBox() const {
    return GripAt(EndX, LineY);
}

QRect CRuler::LabelRect() const {
    return {QPoint(StartX, LineY) + kLabelOffset, kLabelSize};
}

std::optional<Grip> CRuler::HitTest(int x, int y) const {
    // The label overlaps the start's grip in the rows LineY + 2 to LineY + 4 and, being tested
    // first, wins there.
    if (LabelRect().contains(x, y))
        return Grip{};
    if (StartBox().contains(x, y))
        return Grip{kStartEnd, Qt::SizeHorCursor};
    if (EndBox().contains(x, y))
        return Grip{kOtherEnd, Qt::SizeHorCursor};
    return std::nullopt;
}

void CRuler::Move(int dx, int dy) {
    // With StartX 8, EndX 100 and dx -10, the start stops at 5 while the end goes to 90.
    MoveEnd(kStartEnd, dx);
    MoveEnd(kOtherEnd, dx);
    LineY = std::max(LineY + dy, kGripReach);
}

void CRuler::MoveEnd(int end, int dx) {
    if (end == kStartEnd)
        StartX = std::max(StartX + dx, kGripReach);
    else if (end == kOtherEnd)
        EndX += dx;
}

void CRuler::Draw(QPainter& painter) const {
    painter.save();
    painter.setPen(QPen(Qt::yellow, kPenWidth));
    painter.drawLine(StartX, LineY, EndX, LineY);

    painter.setPen(Qt::black);
    painter.setBackground(Qt::white);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.drawText(LabelRect(), Qt::TextSingleLine,
                     painter.fontMetrics().elidedText("Ruler", Qt::ElideRight, kLabelSize.width()));

    if (Selected) {
        painter.setPen(QPen(Qt::green, kPenWidth));
        painter.setBrush(Qt::white);
        for (const QRect& grip : {StartBox(), EndBox()})
            painter.drawRect(grip.adjusted(kHandleInset, kHandleInset, -kHandleInset, -kHandleInset));
    }
    painter.restore();
}

void CRulerList::AddUnique(RulerHandle ruler) {
    if (!Contains(ruler->RulerName))
        Rulers.push_back(std::move(ruler));
}

void CRulerList::RemoveByName(const QString& name) {
    // An unknown name gives a null handle, which matches nothing: AddUnique reads the name through
    // the handle it is given, so a null one cannot be held.
    std::erase(Rulers, Find(name));
}

RulerHandle CRulerList::Find(const QString& name) const {
    const auto ruler = std::ranges::find(Rulers, name, &CRuler::RulerName);
    return ruler == Rulers.end() ? nullptr : *ruler;
}

void CRulerList::Select(const QString& name) {
    // Comes first, so an unknown name leaves no ruler selected.
    Deselect();
    if (const RulerHandle ruler = Find(name))
        ruler->Select();
}

void CRulerList::Deselect() {
    std::ranges::for_each(Rulers, &CRuler::Deselect);
}

void CRulerList::DrawAll(QPainter& painter) const {
    for (const RulerHandle& ruler : Rulers)
        ruler->Draw(painter);
}
