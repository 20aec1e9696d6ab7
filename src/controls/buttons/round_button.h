#pragma once

#include "controls/buttons/icon_button.h"

/// A button that gets a black outline, square or rounded, under the mouse.
class CRoundButton : public CIconButton {
    Q_OBJECT

public:
    using CIconButton::CIconButton;

    void SetRounded(bool rounded);

protected:
    void DrawBackground(QPainter& painter) override;

private:
    bool Rounded = false;
};
