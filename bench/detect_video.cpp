// Runs the detector over videos or pictures and prints what it finds as CSV, to judge it on real footage.

#include <iostream>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <opencv2/imgcodecs.hpp>

#include "detection/brenquist.h"
#include "support/rasters.h"
#include "video/tembrol.h"

namespace {

// The options that all files share. Range and Size hold exactly two numbers each, which Numbers
// has checked; an empty Background means that none was given.
struct Setup {
    std::vector<int> Range;
    std::vector<int> Size;
    cv::Mat Background;
    std::vector<ZoneRaster> Outlines;
};

// Ends with status 2, the same that main gives showHelp for missing arguments.
[[noreturn]] void Fail(const QString& reason) {
    std::cerr << "detect_video: " << reason.toStdString() << '\n';
    std::exit(2);
}

std::vector<int> Numbers(const QString& text, std::size_t count) {
    std::vector<int> numbers;
    bool valid = true;
    // After the first bad word toInt is not called again, because a later good word would set
    // valid back to true. With "1,x,3" the list becomes 1, 0, 0 and valid stays false; the count
    // is checked too, so "1,2,3" fails where two numbers are expected.
    for (const QString& word : text.split(','))
        numbers.push_back(valid ? word.toInt(&valid) : 0);
    if (!valid || numbers.size() != count)
        Fail(QString("expected %1 numbers, not '%2'").arg(count).arg(text));
    return numbers;
}

ZoneRaster Outline(const QString& text) {
    const QString kind = text.section(':', 0, 0);
    if (kind != "rect" && kind != "ellipse")
        Fail("unknown kind of outline: " + text);
    const std::vector<int> edges = Numbers(text.section(':', 1), 4);
    // The edges given are inclusive but a cv::Rect ends before its second point, hence the + 1:
    // "rect:10,20,109,59" gives a box of 100×40 at (10, 20).
    const cv::Rect box(cv::Point(edges[0], edges[1]), cv::Point(edges[2] + 1, edges[3] + 1));
    return kind == "rect" ? RectRaster(box) : EllipseRaster(box);
}

cv::Mat Picture(const QString& path) {
    cv::Mat picture = cv::imread(path.toStdString());
    if (picture.empty())
        Fail("cannot read " + path);
    return picture;
}

void Run(const Setup& setup, const QString& path) {
    CBrenquist detector;
    detector.SetDetectParam(BQ_DETECT_POSITION::ThreePoint);
    // The background picture alone chooses the mode. Without it the channels below are handed an
    // empty picture.
    detector.SetMouseColorType(setup.Background.empty() ? BQ_TARGET_COLOR::Uniform : BQ_TARGET_COLOR::NonUniform);
    detector.SetMouseSize(setup.Size[0], setup.Size[1], setup.Size[0], setup.Size[1]);
    for (std::size_t index = 0; index < setup.Outlines.size(); ++index) {
        // Channels are named by the order of the --outline options, from "0".
        const QString channel = QString::number(index);
        detector.AddChannel(channel);
        detector.SetBinaryMinThresh(channel, setup.Range[0]);
        detector.SetBinaryMaxThresh(channel, setup.Range[1]);
        detector.SetContour(channel, setup.Outlines[index]);
        detector.ResampleBackground(channel, setup.Background);
    }

    // A quote within a CSV field is doubled and the field is quoted, so a path with commas or
    // quotes stays one column: a"b.avi becomes "a""b.avi".
    const std::string file = '"' + QString(path).replace('"', "\"\"").toStdString() + '"';
    std::vector<BQ_MouseTarget> targets(setup.Outlines.size());
    const auto report = [&](const cv::Mat& frame, int number) {
        // Brenquist returns how many targets it found and puts them first, so the rest of the
        // vector is not printed. A frame without any find gives no line.
        for (const BQ_MouseTarget& target : std::span(targets).first(detector.Brenquist(frame, targets))) {
            std::cout << file << ',' << number << ',' << target.DetectorWord;
            for (const cv::Point point : {target.Body, target.Head, target.Third, target.Box.tl(), target.Box.br()})
                std::cout << ',' << point.x << ',' << point.y;
            std::cout << ',' << target.Area << '\n';
        }
    };

    CTembrol video(path);
    // Each path is tried as a video first. If that does not open, it is read as one picture and
    // reported as frame 0; if that fails too, Picture ends the program and later paths are not
    // reached.
    if (!video.StratCapture())
        return report(Picture(path), 0);
    cv::Mat frame;
    for (int number = 0; video.GrabFrame(frame); ++number)
        report(frame, number);
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"range", "The thresholds.", "LOW,HIGH", "130,255"},
                       {"size", "The limits for both sides of the body's box.", "MIN,MAX", "4,400"},
                       {"background", "Compare with this picture of the empty arena.", "IMAGE"},
                       {"outline", "One for each channel.", "rect|ellipse:L,T,R,B"}});
    parser.addPositionalArgument("FILE...", "AVI files or pictures; each gets a fresh detector.");
    parser.process(application);
    // showHelp does not return, so below this there is at least one outline and one file.
    if (!parser.isSet("outline") || parser.positionalArguments().isEmpty())
        parser.showHelp(2);

    // The options are all parsed before the heading is printed, so a bad one leaves nothing on the
    // standard output. The defaults pass through the same check.
    Setup setup{Numbers(parser.value("range"), 2), Numbers(parser.value("size"), 2)};
    if (parser.isSet("background"))
        setup.Background = Picture(parser.value("background"));
    for (const QString& outline : parser.values("outline"))
        setup.Outlines.push_back(Outline(outline));

    // One heading for all files. Its columns must keep the order in which the report in Run writes
    // them.
    std::cout << "file,frame,channel,body_x,body_y,head_x,head_y,third_x,third_y,left,top,right,bottom,area\n";
    for (const QString& path : parser.positionalArguments())
        Run(setup, path);
}
