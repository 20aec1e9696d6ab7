#include "controls/buttons/icon_button.h"

#include <algorithm>

#include <QPainter>
#include <qdrawutil.h>

#include "controls/look/shared_bitmaps.h"

namespace {

constexpr int kIconGap = 3;
constexpr QPoint kPressedOffset(1, 1);
constexpr QSize kCaptionPadding(24, 10);
constexpr QSize kSmallestCaptionButton(76, 26);

}  // namespace

CIconButton::CIconButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAttribute(Qt::WA_Hover);
}

QColor CIconButton::GetColor(StateColor which) const {
    if (const QColor& color = Colors[static_cast<size_t>(which)]; color.isValid())
        return color;
    const bool isText = which == StateColor::HoverText || which == StateColor::Text || which == StateColor::FocusText;
    return palette().color(isText ? QPalette::ButtonText : QPalette::Button);
}

void CIconButton::SetColor(StateColor which, const QColor& color) {
    Colors[static_cast<size_t>(which)] = color;
    update();
}

void CIconButton::OffsetColor(StateColor which, int shift) {
    const QColor color = GetColor(which);
    const auto [lowest, highest] = std::minmax({color.red(), color.green(), color.blue()});
    shift = std::clamp(shift, -lowest, 255 - highest);
    SetColor(which, QColor(color.red() + shift, color.green() + shift, color.blue() + shift));
}

void CIconButton::SetDrawBorder(bool draw) {
    HasBorder = draw;
    update();
}

void CIconButton::SetIcon(const QIcon& hover, const QIcon& normal) {
    HoverIcon = hover;
    NormalIcon = normal;
    updateGeometry();
    update();
}

void CIconButton::SetIcon(const QIcon& hover, RestingIcon normal) {
    if (normal == RestingIcon::Same)
        SetIcon(hover, hover);
    else
        SetIcon(hover, normal == RestingIcon::Grey ? GreyedIcon(hover) : DarkenedIcon(hover));
}

QSize CIconButton::sizeHint() const {
    const QSize icon = HoverIcon.isNull() ? QSize(0, 0) : iconSize() + QSize(kIconGap, kIconGap);
    if (text().isEmpty())
        return icon;
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text()) + kCaptionPadding;
    return QSize(icon.width() + caption.width(), std::max(icon.height(), caption.height()))
        .expandedTo(kSmallestCaptionButton);
}

void CIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawBackground(painter);
    DrawBorder(painter);
    QRect area = isDown() ? rect().translated(kPressedOffset) : rect();
    if (!HoverIcon.isNull())
        area = DrawIcon(painter, area);
    DrawCaption(painter, area);
}

void CIconButton::DrawBackground(QPainter& painter) {
    const StateColor resting = hasFocus() ? StateColor::FocusBackground : StateColor::Background;
    painter.fillRect(rect(), GetColor(IsLit() ? StateColor::HoverBackground : resting));
}

void CIconButton::DrawBorder(QPainter& painter) {
    if (HasBorder && IsLit())
        qDrawShadePanel(&painter, rect(), palette(), isDown());
}

QRect CIconButton::DrawIcon(QPainter& painter, const QRect& area) {
    const int left = text().isEmpty() ? (area.width() - iconSize().width()) / 2 : kIconGap;
    const QRect place(area.topLeft() + QPoint(left, (area.height() - iconSize().height()) / 2), iconSize());
    (IsLit() ? HoverIcon : NormalIcon)
        .paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    return area.adjusted(left + iconSize().width(), 0, 0, 0);
}

void CIconButton::DrawCaption(QPainter& painter, const QRect& area) {
    constexpr int kFlags = int{Qt::AlignCenter} | Qt::TextWordWrap | Qt::TextShowMnemonic;
    if (isEnabled()) {
        const StateColor resting = hasFocus() ? StateColor::FocusText : StateColor::Text;
        painter.setPen(GetColor(IsLit() ? StateColor::HoverText : resting));
    } else {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(area.translated(1, 1), kFlags, text());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
    }
    painter.drawText(area, kFlags, text());
}
