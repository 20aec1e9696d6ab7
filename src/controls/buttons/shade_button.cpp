#include "controls/buttons/shade_button.h"

#include <algorithm>
#include <random>

#include <QPainter>

CShadeButton::CShadeButton(const QString& caption, const QString& name, QWidget* parent)
    : CIconButton(caption, parent) {
    setObjectName(name);
}

void CShadeButton::SetShade(const ButtonShade& shade) {
    Shade = shade;
    BuildShades();
    update();
}

void CShadeButton::DrawBackground(QPainter& painter) {
    if (NormalShade.Size() != size())
        BuildShades();
    if (IsHovering())
        HoverShade.Draw(painter, isDown() ? QPoint(1, 1) : QPoint(0, 0));
    else
        NormalShade.Draw(painter, {0, 0});
}

void CShadeButton::BuildShades() {
    constexpr int kHalf = CPaletteDib::kPaletteSize / 2;
    constexpr int kBrightest = CPaletteDib::kPaletteSize - 1;
    const QColor shadow = palette().color(QPalette::Active, QPalette::Dark);
    const QColor face = palette().color(QPalette::Active, QPalette::Button);
    const QColor highlight = palette().color(QPalette::Active, QPalette::Light);

    NormalShade.Create(size());
    for (int step = 0; step < kHalf; ++step) {
        NormalShade.SetPaletteEntry(step, MixColors(shadow, face, step, kHalf));
        NormalShade.SetPaletteEntry(kHalf + step, MixColors(face, highlight, step + 1, kHalf));
    }
    NormalShade.BlendPalette(Shade.Color, Shade.Coloring);

    // The ramp leaves room at both ends of the palette for the noise.
    const int noiseSpan = 2 * std::clamp(Shade.Granularity, 0, kHalf - 1);
    const int rampSpan = kBrightest - noiseSpan;
    std::minstd_rand random;
    std::uniform_int_distribution noise(0, noiseSpan);
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            NormalShade.SetPixel(x, y, rampSpan * (width() - x) / width() + noise(random));

    HoverShade = NormalShade;
    HoverShade.BlendPalette(highlight, Shade.Highlight);
}
