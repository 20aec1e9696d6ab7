#pragma once

#include <QGroupBox>

/// A group box with coloured lines and caption: blue and red unless told otherwise. Give it a layout as usual.
class CColorGroupBox : public QGroupBox {
    Q_OBJECT

public:
    enum class BoxStyle {
        Etched,  ///< Colour A, with colour B below and to the right of it.
        Double,  ///< Colour A, with colour B around it.
        Flat     ///< Colour A alone.
    };

    /// `name` is the objectName.
    CColorGroupBox(const QString& caption, const QString& name, QWidget* parent = nullptr);

    /// An invalid colour stands for the palette's shadow (A) or highlight (B).
    void SetLineColors(const QColor& a, const QColor& b = {});
    void SetTextColor(const QColor& color);
    void SetBoxStyle(BoxStyle style);
    void SetPenWidth(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    /// The outer edge of the lines.
    QRect FrameRect() const;
    QRect CaptionRect() const;
    int FrameThickness() const { return Style == BoxStyle::Flat ? PenWidth : 2 * PenWidth; }
    void UpdateMargins();

    QColor LineColorA{60, 60, 200};
    QColor LineColorB;
    QColor TextColor{200, 0, 0};
    BoxStyle Style = BoxStyle::Etched;
    int PenWidth = 1;
};

/// The heavy flat frame, without a caption, around the tools and the command groups.
CColorGroupBox* MakeHeavyFrame(const QString& name);
