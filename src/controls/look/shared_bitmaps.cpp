/*
 * Turns a picture's enumerator into an icon from the program's resources, and makes recoloured
 * copies of icons. A picture is looked up in a table of file stems, which gives the resource path.
 * The grey and the dark copy share one routine that renders the icon at a few fixed sizes and
 * passes each pixel through a colour function, so these copies are bitmaps and no longer scale as
 * SVG does.
 */
#include "controls/look/shared_bitmaps.h"

#include <map>

#include <QImage>
#include <QPixmap>

namespace {

// Each enumerator of Picture needs an entry here: SharedBitmaps() looks it up with at(), which
// throws std::out_of_range for one that is absent.
const std::map<Picture, const char*> kFileStems = {
    {Picture::Application, "application"},
    {Picture::NewExperiment, "new_experiment"},
    {Picture::OpenExperiment, "open_experiment"},
    {Picture::SaveExperiment, "save_experiment"},
    {Picture::Cut, "cut"},
    {Picture::Copy, "copy"},
    {Picture::Paste, "paste"},
    {Picture::Print, "print"},
    {Picture::About, "about"},
    {Picture::Discussion, "discussion"},
    {Picture::Login, "login"},
    {Picture::User, "user"},
    {Picture::Calculator, "calculator"},
    {Picture::Backspace, "backspace"},
    {Picture::ClearAll, "clear_all"},
    {Picture::Compute, "compute"},
    {Picture::Stopwatch, "stopwatch"},
    {Picture::LoadPlatform, "load_platform"},
    {Picture::SavePlatform, "save_platform"},
    {Picture::NewPlatform, "new_platform"},
    {Picture::DeletePlatform, "delete_platform"},
    {Picture::SelectTool, "select_tool"},
    {Picture::RectangleTool, "rectangle_tool"},
    {Picture::EllipseTool, "ellipse_tool"},
    {Picture::PolygonTool, "polygon_tool"},
    {Picture::DeleteZone, "delete_zone"},
    {Picture::SplitFour, "split_four"},
    {Picture::SplitNine, "split_nine"},
    {Picture::SplitSixteen, "split_sixteen"},
    {Picture::SplitTwentyFive, "split_twenty_five"},
    {Picture::Platform, "platform"},
    {Picture::VideoSource, "video_source"},
    {Picture::Detection, "detection"},
    {Picture::Channel, "channel"},
    {Picture::Zones, "zones"},
    {Picture::Outline, "outline"},
    {Picture::TrackingZone, "tracking_zone"},
    {Picture::InterestZone, "interest_zone"},
    {Picture::HiddenZone, "hidden_zone"},
    {Picture::Ruler, "ruler"},
    {Picture::Thresholds, "thresholds"},
    {Picture::ManualEvents, "manual_events"},
    {Picture::StateThresholds, "state_thresholds"},
    {Picture::TestParameters, "test_parameters"},
    {Picture::AnimalFields, "animal_fields"},
    {Picture::Trigger, "trigger"},
    {Picture::DataAnalysis, "data_analysis"},
    {Picture::TimeSegment, "time_segment"},
    {Picture::Play, "play"},
    {Picture::Stop, "stop"},
    {Picture::StartTest, "start_test"},
    {Picture::StopTest, "stop_test"},
    {Picture::ResampleBackground, "resample_background"},
    {Picture::SwapHeadTail, "swap_head_tail"},
    {Picture::CopyTrack, "copy_track"},
    {Picture::Track, "track"},
    {Picture::Replay, "replay"},
    {Picture::Leave, "leave"},
    {Picture::Refresh, "refresh"},
    {Picture::TrialFilter, "trial_filter"},
    {Picture::ApplyIndices, "apply_indices"},
    {Picture::Export, "export"},
};

/// The sizes in pixels at which a recoloured copy is kept; others are scaled from the next larger one.
constexpr int kCopySizes[] = {16, 22, 32, 44, 96};

// Applies `recolor` to each pixel at each copy size and collects the results in one icon. The
// function is a plain pointer, so a lambda passed here cannot capture anything.
QIcon Recolored(const QIcon& icon, QRgb (*recolor)(QRgb)) {
    QIcon copy;
    for (const int size : kCopySizes) {
        // The ratio of 1.0 makes the size count in real pixels, whatever the screen's scaling.
        // ARGB32 keeps colours unmultiplied by alpha, so `recolor` sees the true colour of a
        // half-transparent edge pixel.
        QImage image = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // The loops go by the image's own size, as an icon may return a pixmap smaller than the
        // one requested.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, recolor(image.pixel(x, y)));
        copy.addPixmap(QPixmap::fromImage(image));
    }
    return copy;
}

}  // namespace

QIcon SharedBitmaps(Picture picture) {
    // Picture::Cut, for example, becomes ":/icons/cut.svg".
    return QIcon(QString(":/icons/%1.svg").arg(kFileStems.at(picture)));
}

QIcon GreyedIcon(const QIcon& icon) {
    return Recolored(icon, [](QRgb color) {
        // The weights follow the eye's sensitivity to each colour and add up to 1000, so white
        // stays 255, while pure red becomes 299 * 255 / 1000 = 76. Alpha is passed on unchanged,
        // which keeps the picture's outline.
        const int grey = (299 * qRed(color) + 587 * qGreen(color) + 114 * qBlue(color)) / 1000;
        return qRgba(grey, grey, grey, qAlpha(color));
    });
}

QIcon DarkenedIcon(const QIcon& icon) {
    return Recolored(icon, [](QRgb color) {
        // Multiplying before dividing keeps the integer result close: 255 becomes 191 and 200
        // becomes 150.
        return qRgba(qRed(color) * 3 / 4, qGreen(color) * 3 / 4, qBlue(color) * 3 / 4, qAlpha(color));
    });
}
