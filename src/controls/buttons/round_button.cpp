#include "controls/buttons/round_button.h"

#include <QPainter>

void CRoundButton::SetRounded(bool rounded) {
    Rounded = rounded;
    update();
}

void CRoundButton::DrawBackground(QPainter& painter) {
    if (!IsLit()) {
        CIconButton::DrawBackground(painter);
        return;
    }
    constexpr double kCornerRadius = 4;
    const double radius = Rounded ? kCornerRadius : 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(GetColor(StateColor::HoverBackground));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}
