#include "video/tembrol.h"

#include <cmath>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "base/own_files.h"

namespace {

/// Players time their frames in whole milliseconds.
constexpr int kMaxRate = 1000;

/// Whether the file is an AVI whose header gives a frame rate. The decoder cannot tell: it opens nearly anything,
/// and makes up a rate where there is none.
bool IsAviWithRate(const QString& path) {
    constexpr qsizetype kHeaderBytes = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(kHeaderBytes);
    if (!header.startsWith("RIFF") || header.mid(8, 4) != "AVI ")
        return false;

    const auto isSet = [&](const char* tag, qsizetype offset) {
        const qsizetype at = header.indexOf(tag);
        return at >= 0 && at + offset + 4 <= header.size() && qFromLittleEndian<quint32>(header.data() + at + offset);
    };
    constexpr qsizetype kFramePeriod = 8;   // from the start of the main header
    constexpr qsizetype kStreamScale = 20;  // from the type of the video stream's header
    constexpr qsizetype kStreamRate = 24;
    return (isSet("vids", kStreamScale) && isSet("vids", kStreamRate)) || isSet("avih", kFramePeriod);
}

}  // namespace

CTembrol::CTembrol(QString path) : Path(std::move(path)) {}

bool CTembrol::StratCapture() {
    Capture.release();
    FirstFrame.release();
    // An absolute path cannot be mistaken for a URL, and naming the decoder keeps a '%' from meaning a picture series.
    const QString path = QFileInfo(Path).absoluteFilePath();
    Refusal = ChosenFileRefusal(path);
    if (!Refusal.isEmpty() || !IsAviWithRate(path) ||
        !Capture.open(QFile::encodeName(path).toStdString(), cv::CAP_FFMPEG))
        return false;
    const double rate = std::round(Capture.get(cv::CAP_PROP_FPS));
    if (!(rate >= 1 && rate <= kMaxRate) || !Capture.read(FirstFrame)) {
        Capture.release();
        return false;
    }
    Rate = static_cast<int>(rate);
    Size = FirstFrame.size();
    return true;
}

bool CTembrol::GrabFrame(cv::Mat& frame) {
    if (FirstFrame.empty())
        return Capture.grab() && Capture.retrieve(frame);
    FirstFrame.copyTo(frame);
    FirstFrame.release();
    return true;
}
