/*
 * Sets up the looks of the whole application in one call, then serves the pages with shared fonts
 * and brushes. The light palette is built once for widgets and once more for tool tips. The
 * remaining functions hold no state and return a new font or brush at each call, so a colour
 * changed here reaches the pages that ask for it.
 */
#include "controls/look/look.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPalette>
#include <QToolTip>
#include <QTranslator>

#include "controls/look/shared_bitmaps.h"

namespace {

constexpr auto kChineseFace = "WenQuanYi Micro Hei";
constexpr int kTextPixels = 13;
/// Gives lines of 24 pixels.
constexpr int kTitlePixels = 20;

/// The pages paint fixed light backgrounds, on which the text colours of a dark desktop could not be read.
QPalette LightPalette() {
    const QColor face(240, 240, 240);
    const QColor shadow(160, 160, 160);
    const QColor greyedText(140, 140, 140);
    // The brushes go in as window text, button, light, dark, mid, text, bright text, base and
    // window, so `face` colours both buttons and windows while entry fields stay white.
    QPalette palette(Qt::black, face, Qt::white, shadow, QColor(190, 190, 190), Qt::black, Qt::white, Qt::white, face);
    palette.setColor(QPalette::Highlight, QColor(47, 111, 208));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, greyedText);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    // A colour set without a group applies to all groups, so the disabled colours must come after
    // the general ones or be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, greyedText);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, shadow);
    return palette;
}

}  // namespace

void ApplyApplicationLook() {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication::setStyle("Fusion");
    QApplication::setPalette(LightPalette());
    QToolTip::setPalette(LightPalette());

    QFont font(kChineseFace);
    font.setPixelSize(kTextPixels);
    QApplication::setFont(font);
    QApplication::setWindowIcon(SharedBitmaps(Picture::Application));

    // Installing a translator does not hand over its ownership, so the application object is its
    // parent and keeps it alive after this function. If the file cannot be loaded, the standard
    // dialogs keep their untranslated texts.
    auto* translator = new QTranslator(qApp);
    if (translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

QFont TitleFont() {
    // The families are tried in order: Arial draws what it has, and the Chinese face supplies the
    // characters that it lacks.
    QFont font(QStringList{"Arial", kChineseFace});
    font.setPixelSize(kTitlePixels);
    return font;
}

QBrush TitleBrush() {
    return QColor(238, 186, 45);
}

QBrush SideStripBrush() {
    return QColor(139, 166, 255);
}

QBrush PageBrush() {
    return Qt::white;
}

QBrush VideoAreaBrush() {
    return QColor(156, 237, 232);
}
