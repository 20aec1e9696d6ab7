#include "controls/color_group_box.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kCaptionIndent = 8;
constexpr int kHeavyPenWidth = 5;

void DrawFrame(QPainter& painter, const QRect& outer, int width, const QColor& color) {
    for (const QRect& side : QRegion(outer) - outer.adjusted(width, width, -width, -width))
        painter.fillRect(side, color);
}

}  // namespace

CColorGroupBox::CColorGroupBox(const QString& caption, const QString& name, QWidget* parent)
    : QGroupBox(caption, parent) {
    setObjectName(name);
    UpdateMargins();
}

void CColorGroupBox::SetLineColors(const QColor& a, const QColor& b) {
    LineColorA = a;
    LineColorB = b;
    update();
}

void CColorGroupBox::SetTextColor(const QColor& color) {
    TextColor = color;
    update();
}

void CColorGroupBox::SetBoxStyle(BoxStyle style) {
    Style = style;
    UpdateMargins();
}

void CColorGroupBox::SetPenWidth(int pixels) {
    PenWidth = pixels;
    UpdateMargins();
}

bool CColorGroupBox::event(QEvent* event) {
    const bool handled = QGroupBox::event(event);
    // On these the base class puts back the margins of the style's own frame.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateMargins();
    return handled;
}

void CColorGroupBox::UpdateMargins() {
    const int side = FrameThickness();
    setContentsMargins(side, title().isEmpty() ? side : std::max(side, fontMetrics().height()), side, side);
    update();
}

QRect CColorGroupBox::FrameRect() const {
    return rect().adjusted(0, (contentsMargins().top() - FrameThickness()) / 2, 0, 0);
}

QRect CColorGroupBox::CaptionRect() const {
    if (title().isEmpty())
        return {};
    const int span = fontMetrics().horizontalAdvance(" " + title() + " ");
    int left = kCaptionIndent;
    if (alignment() & Qt::AlignRight)
        left = width() - kCaptionIndent - span;
    else if (alignment() & Qt::AlignHCenter)
        left = (width() - span) / 2;
    return {left, 0, span, contentsMargins().top()};
}

void CColorGroupBox::paintEvent(QPaintEvent*) {
    const QColor a = isEnabled() && LineColorA.isValid() ? LineColorA : palette().color(QPalette::Dark);
    const QColor b = isEnabled() && LineColorB.isValid() ? LineColorB : palette().color(QPalette::Light);
    const QRect frame = FrameRect();
    const int pen = PenWidth;

    QPainter painter(this);
    painter.setPen(isEnabled() ? TextColor : palette().color(QPalette::WindowText));
    painter.drawText(CaptionRect(), Qt::AlignCenter, title());

    painter.setClipRegion(QRegion(rect()) - CaptionRect());
    switch (Style) {
    case BoxStyle::Etched:
        DrawFrame(painter, frame.adjusted(pen, pen, 0, 0), pen, b);
        DrawFrame(painter, frame.adjusted(0, 0, -pen, -pen), pen, a);
        break;
    case BoxStyle::Double:
        DrawFrame(painter, frame, pen, b);
        DrawFrame(painter, frame.adjusted(pen, pen, -pen, -pen), pen, a);
        break;
    case BoxStyle::Flat:
        DrawFrame(painter, frame, pen, a);
        break;
    }
}

CColorGroupBox* MakeHeavyFrame(const QString& name) {
    auto* frame = new CColorGroupBox({}, name);
    frame->SetPenWidth(kHeavyPenWidth);
    frame->SetBoxStyle(CColorGroupBox::BoxStyle::Flat);
    return frame;
}
