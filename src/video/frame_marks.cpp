#include "video/frame_marks.h"

#include <algorithm>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <opencv2/imgproc.hpp>

namespace {

const cv::Scalar kBoxColor(0, 200, 0);
const cv::Scalar kCentreColor(0, 220, 255);
const cv::Scalar kHeadColor(0, 0, 255);

/// Marks are sized for frames of 480 rows. Larger frames are shown reduced, so theirs grow with them.
int MarkScale(const cv::Mat& frame) {
    return std::max(1, cvRound(frame.rows / 480.0));
}

}  // namespace

void DrawLabel(cv::Mat& frame, const QString& text, cv::Point position) {
    constexpr int kTextHeight = 15;
    if (frame.empty() || frame.type() != CV_8UC3)
        return;
    const int scale = MarkScale(frame);
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(kTextHeight * scale);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    const QPoint baseline(position.x, position.y + QFontMetrics(font).ascent());

    QImage image(frame.data, frame.cols, frame.rows, static_cast<qsizetype>(frame.step), QImage::Format_BGR888);
    QPainter painter(&image);
    painter.setFont(font);
    // Light letters with a dark rim stand out from any floor.
    painter.setPen(Qt::black);
    for (const int dy : {-scale, 0, scale}) {
        for (const int dx : {-scale, 0, scale})
            painter.drawText(baseline + QPoint(dx, dy), text);
    }
    painter.setPen(Qt::yellow);
    painter.drawText(baseline, text);
}

void MarkTarget(cv::Mat& frame, const BQ_MouseTarget& target) {
    if (frame.empty())
        return;
    const int scale = MarkScale(frame);
    // The dots must not hide a small animal.
    const int radius = std::clamp(std::max(target.Box.width, target.Box.height) / 12, 2, 3 * scale);
    cv::rectangle(frame, target.Box, kBoxColor, scale);
    cv::circle(frame, target.Body, radius, kCentreColor, cv::FILLED, cv::LINE_AA);
    if (target.Head != target.Body)
        cv::circle(frame, target.Head, radius, kHeadColor, cv::FILLED, cv::LINE_AA);
}
