#include "controls/buttons/palette_dib.h"

#include <algorithm>

#include <QPainter>

void CPaletteDib::Create(QSize size) {
    Image = QImage(size, QImage::Format_Indexed8);
    Image.setColorTable(QList<QRgb>(kPaletteSize, qRgb(0, 0, 0)));
    Image.fill(0);
}

void CPaletteDib::SetPaletteEntry(int index, const QColor& color) {
    if (index >= 0 && index < Image.colorCount())
        Image.setColor(index, color.rgb());
}

void CPaletteDib::BlendPalette(const QColor& color, int percent) {
    for (int index = 0; index < Image.colorCount(); ++index)
        SetPaletteEntry(index, MixColors(Image.color(index), color, std::min(percent, 100), 100));
}

void CPaletteDib::Draw(QPainter& painter, QPoint position) const {
    painter.drawImage(position, Image);
}

QColor MixColors(const QColor& from, const QColor& to, int part, int whole) {
    const auto mix = [=](int a, int b) { return (a * (whole - part) + b * part) / whole; };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}
