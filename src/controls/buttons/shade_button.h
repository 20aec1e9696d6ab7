#pragma once

#include "controls/buttons/icon_button.h"
#include "controls/buttons/palette_dib.h"

/// A grainy shade from bright at the left to dark at the right. The defaults are those of all the program's dialogs.
struct ButtonShade {
    int Granularity = 8;  ///< The noise, in palette steps either way; at most 127.
    int Highlight = 20;   ///< How much brighter it gets under the mouse, in percent.
    int Coloring = 5;     ///< How much of `Color` it takes on, in percent.
    QColor Color{55, 55, 255};
};

/// The push button of the dialogs, with a shaded background.
class CShadeButton : public CIconButton {
    Q_OBJECT

public:
    /// `name` is the objectName.
    CShadeButton(const QString& caption, const QString& name, QWidget* parent = nullptr);

    void SetShade(const ButtonShade& shade);

protected:
    void DrawBackground(QPainter& painter) override;

private:
    void BuildShades();

    ButtonShade Shade;
    CPaletteDib NormalShade;
    CPaletteDib HoverShade;
};
