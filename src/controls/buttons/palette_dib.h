#pragma once

#include <QColor>
#include <QImage>

class QPainter;

/// A picture of 256 colours, which is tinted by changing its palette alone.
class CPaletteDib {
public:
    static constexpr int kPaletteSize = 256;

    /// Starts anew with an all-black palette.
    void Create(QSize size);
    QSize Size() const { return Image.size(); }

    /// An index outside the palette is ignored.
    void SetPaletteEntry(int index, const QColor& color);
    void SetPixel(int x, int y, int index) { Image.setPixel(x, y, index); }
    /// Moves every palette entry the given part of the way towards the colour.
    void BlendPalette(const QColor& color, int percent);

    void Draw(QPainter& painter, QPoint position) const;

private:
    QImage Image;
};

/// The colour `part` / `whole` of the way from one colour to another.
QColor MixColors(const QColor& from, const QColor& to, int part, int whole);
