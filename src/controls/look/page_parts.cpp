/*
 * Builds the small widgets that pages are put together from, each with its object name, fixed
 * measures and colours already set. Texts go through MakeLabel(), which the title bar and the
 * paragraph refine, and coloured surfaces go through FillBackground(). Nothing is kept here: the
 * caller gets a new widget at each call and has to place it in a layout or give it a parent.
 */
#include "controls/look/page_parts.h"

#include <QHBoxLayout>

#include "controls/look/look.h"

namespace {

constexpr int kTitleHeight = 30;
constexpr int kTitleIndent = 6;
constexpr QSize kPictureSize(22, 22);
constexpr QSize kPictureButtonSize(30, 28);
constexpr int kToolGap = 14;

}  // namespace

void FillBackground(QWidget* widget, const QBrush& brush) {
    // Works on a copy of the widget's own palette and replaces one role, so its text and button
    // colours stay as they were.
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, brush);
    widget->setPalette(palette);
    widget->setBackgroundRole(QPalette::Window);
    // A child widget is transparent by default; without this the brush would be set but not
    // painted.
    widget->setAutoFillBackground(true);
}

QLabel* MakeTitleBar(const QString& text, const QString& name) {
    QLabel* title = MakeLabel(text, name);
    title->setFont(TitleFont());
    title->setIndent(kTitleIndent);
    title->setFixedHeight(kTitleHeight);
    FillBackground(title, TitleBrush());
    return title;
}

QWidget* MakeSideStrip(int width, const QString& name) {
    auto* strip = new QWidget;
    strip->setObjectName(name);
    strip->setFixedWidth(width);
    FillBackground(strip, SideStripBrush());
    return strip;
}

QFrame* MakeSeparator(Qt::Orientation orientation, const QString& name) {
    auto* line = new QFrame;
    line->setObjectName(name);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QToolButton* MakePictureButton(Picture picture, const QString& toolTip, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(SharedBitmaps(picture));
    button->setIconSize(kPictureSize);
    button->setFixedSize(kPictureButtonSize);
    button->setToolTip(toolTip);
    // The button has no text, so a screen reader gets the tool tip's wording as its name.
    button->setAccessibleName(toolTip);
    return button;
}

QWidget* MakeToolRow(std::initializer_list<QWidget*> buttons, const QString& name) {
    auto* row = new QWidget;
    row->setObjectName(name);
    // 28 pixels of button and a margin of 1 above and below make 30.
    row->setFixedHeight(kPictureButtonSize.height() + 2);
    FillBackground(row, row->palette().button());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    for (QWidget* button : buttons) {
        if (button)
            layout->addWidget(button);
        else
            layout->addSpacing(kToolGap);
    }
    // Takes up the spare width, so the buttons stay together at the left instead of spreading out.
    layout->addStretch();
    return row;
}

QLabel* MakeLabel(const QString& text, const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    // Set before the text, because a label's default format guesses from the text whether it is
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* MakeParagraph(const QString& text, const QString& name) {
    QLabel* paragraph = MakeLabel(text, name);
    paragraph->setWordWrap(true);
    // A label centres its text vertically by default; in a paragraph given more height than it
    // needs, the text would drift away from the top.
    paragraph->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return paragraph;
}
