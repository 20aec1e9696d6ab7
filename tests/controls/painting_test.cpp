/*
 * Renders small controls off screen and compares single pixels, sizes and positions with fixed
 * numbers. Tests of hover set the under-mouse attribute by hand instead of moving a pointer, and
 * take a fresh picture after each change. The last test reads its picture back from the
 * application clipboard instead.
 */
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "controls/buttons/shade_button.h"
#include "controls/clipboard.h"
#include "controls/color_group_box.h"
#include "controls/look/look.h"
#include "controls/look/page_parts.h"
#include "support/widget_driver.h"

namespace {

QImage Look(QWidget& widget) {
    return widget.grab().toImage();
}

TEST(SharedBitmaps, EveryPictureIsThereAndUnlikeTheOthers) {
    QList<QImage> seen;
    // Export has to stay the last enumerator, since a picture numbered after it would not be
    // visited.
    for (int number = 0; number <= static_cast<int>(Picture::Export); ++number) {
        const QImage image = SharedBitmaps(static_cast<Picture>(number)).pixmap(16).toImage();
        EXPECT_EQ(image.size(), QSize(16, 16)) << number;
        EXPECT_FALSE(seen.contains(image)) << number;
        seen << image;
    }
}

TEST(IconButton, OffsetsAColourOnlyAsFarAsEveryChannelCanFollow) {
    constexpr auto kWhich = CIconButton::StateColor::HoverBackground;
    CIconButton button;
    // Red 250 has only 5 left up to 255, so +30 becomes +5 for all channels. Downwards, green and
    // blue reach 0 after 10, so -30 becomes -10.
    for (const auto& [shift, expected] : {std::pair{30, QColor(255, 15, 15)}, {-30, QColor(240, 0, 0)}}) {
        button.SetColor(kWhich, {250, 10, 10});
        button.OffsetColor(kWhich, shift);
        EXPECT_EQ(button.GetColor(kWhich), expected) << shift;
    }
}

TEST(IconButton, ShowsItsColouredIconOnlyUnderTheMouse) {
    const std::pair<CIconButton::RestingIcon, QColor> cases[] = {{CIconButton::RestingIcon::Grey, {109, 109, 109}},
                                                                 {CIconButton::RestingIcon::Darker, {168, 46, 40}}};
    for (const auto& [resting, color] : cases) {
        CIconButton button;
        button.resize(30, 30);
        button.SetIcon(SharedBitmaps(Picture::Stop), resting);
        EXPECT_EQ(Look(button).pixelColor(15, 15), color);
        button.setAttribute(Qt::WA_UnderMouse);
        EXPECT_EQ(Look(button).pixelColor(15, 15), QColor(224, 62, 54));
    }
}

TEST(ShadeButton, ShadesItsWholeWidthFromBrightToDarkAndBrightensUnderTheMouse) {
    CShadeButton button({}, "button");
    // Two widths show that the shading stretches with the button and does not end at a fixed
    // distance.
    for (const int width : {80, 300}) {
        button.resize(width, 26);
        EXPECT_GT(qGray(Look(button).pixel(2, 13)), 235) << width;
        EXPECT_NEAR(qGray(Look(button).pixel(width / 2, 13)), 230, 8) << width;
        EXPECT_LT(qGray(Look(button).pixel(width - 3, 13)), 175) << width;
    }
    // The loop leaves the button 300 wide, so x 290 is near its dark end, where there is room to
    // brighten.
    const int resting = qGray(Look(button).pixel(290, 13));
    button.setAttribute(Qt::WA_UnderMouse);
    EXPECT_GT(qGray(Look(button).pixel(290, 13)), resting + 10);
}

TEST(ColorGroupBox, KeepsItsContentClearOfItsLinesAndGreysThemWhenDisabled) {
    CColorGroupBox box("区域命名", "box");
    box.SetPenWidth(5);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(&box);
    // The layout adds no margin, so the 10 pixels measured below come from the box itself.
    layout->setContentsMargins({});
    layout->addWidget(content);
    box.resize(200, 100);
    ShowWindow(box);

    EXPECT_EQ(content->x(), 10);
    EXPECT_GE(content->y(), box.fontMetrics().height());
    EXPECT_EQ(Look(box).pixelColor(4, 50), QColor(60, 60, 200));
    box.setEnabled(false);
    EXPECT_EQ(Look(box).pixelColor(4, 50), box.palette().color(QPalette::Dark));
}

TEST(Clipboard, ReceivesTheChosenPartOfAWindow) {
    QWidget window;
    window.resize(100, 100);
    QWidget* strip = MakeSideStrip(20, "strip");
    strip->setParent(&window);
    strip->setGeometry(50, 0, 20, 100);
    // The copied part starts at the strip's left edge, so pixel (0, 0) of the copy is (50, 10) of
    // the window and shows the strip.
    CopyWindowToClipboard(window, {50, 10, 40, 30});

    const QImage copy = QApplication::clipboard()->image();
    EXPECT_EQ(copy.size(), QSize(40, 30));
    EXPECT_EQ(copy.pixelColor(0, 0), SideStripBrush().color());
}

}  // namespace
