#pragma once

#include <array>

#include <QPushButton>

/// A flat push button that reacts to the mouse passing over it and shows an icon beside or instead of its caption.
class CIconButton : public QPushButton {
    Q_OBJECT

public:
    /// "Hover" also holds while the button is pressed.
    enum class StateColor { HoverBackground, HoverText, Background, Text, FocusBackground, FocusText };
    /// How the icon for the button at rest is made from the hover icon.
    enum class RestingIcon { Same, Grey, Darker };

    explicit CIconButton(const QString& caption = {}, QWidget* parent = nullptr);

    /// The colour that was set, or else the palette's.
    QColor GetColor(StateColor which) const;
    void SetColor(StateColor which, const QColor& color);
    /// Moves all three channels by the same amount, as far as none of them leaves 0 to 255.
    void OffsetColor(StateColor which, int shift);

    void SetDrawBorder(bool draw);
    void SetIcon(const QIcon& hover, const QIcon& normal);
    void SetIcon(const QIcon& hover, RestingIcon normal = RestingIcon::Same);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool IsHovering() const { return isEnabled() && underMouse(); }
    bool IsLit() const { return IsHovering() || isDown(); }

    virtual void DrawBackground(QPainter& painter);
    virtual void DrawBorder(QPainter& painter);
    /// Returns what is left of the area for the caption.
    virtual QRect DrawIcon(QPainter& painter, const QRect& area);
    virtual void DrawCaption(QPainter& painter, const QRect& area);

    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    /// By StateColor; invalid until set.
    std::array<QColor, 6> Colors;
    QIcon HoverIcon;
    QIcon NormalIcon;
    bool HasBorder = true;
};
