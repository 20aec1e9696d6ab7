#include "video/tembrol.h"

#include <cmath>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "base/own_files.h"

namespace {

/// Players time their frames in whole milliseconds.
constexpr int kMaxRate = 1000;

/// Why the file is no AVI whose header gives a frame rate; empty when it is one. The decoder cannot tell: it opens
/// nearly anything, and makes up a rate where there is none.
QString AviRefusal(const QString& path) {
    constexpr qsizetype kHeaderBytes = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            return QStringLiteral("文件%1不存在").arg(QDir::toNativeSeparators(path));
        return QStringLiteral("文件%1没有读取权限,本程序无法读取它;请恢复本程序对它的读取权限")
            .arg(QDir::toNativeSeparators(path));
    }
    const QByteArray header = file.read(kHeaderBytes);
    if (!header.startsWith("RIFF") || header.mid(8, 4) != "AVI ")
        return QStringLiteral("文件%1不是AVI视频文件").arg(QDir::toNativeSeparators(path));

    const auto isSet = [&](const char* tag, qsizetype offset) {
        const qsizetype at = header.indexOf(tag);
        return at >= 0 && at + offset + 4 <= header.size() && qFromLittleEndian<quint32>(header.data() + at + offset);
    };
    constexpr qsizetype kFramePeriod = 8;   // from the start of the main header
    constexpr qsizetype kStreamScale = 20;  // from the type of the video stream's header
    constexpr qsizetype kStreamRate = 24;
    if ((isSet("vids", kStreamScale) && isSet("vids", kStreamRate)) || isSet("avih", kFramePeriod))
        return {};
    return QStringLiteral("视频文件%1没有写明帧率").arg(QDir::toNativeSeparators(path));
}

}  // namespace

CTembrol::CTembrol(QString path) : Path(std::move(path)) {}

bool CTembrol::StratCapture() {
    Capture.release();
    FirstFrame.release();
    // An absolute path cannot be mistaken for a URL, and naming the decoder keeps a '%' from meaning a picture series.
    const QString path = QFileInfo(Path).absoluteFilePath();
    Refusal = ChosenFileRefusal(path);
    if (Refusal.isEmpty())
        Refusal = AviRefusal(path);
    if (!Refusal.isEmpty())
        return false;
    const double rate = Capture.open(QFile::encodeName(path).toStdString(), cv::CAP_FFMPEG)
                            ? std::round(Capture.get(cv::CAP_PROP_FPS))
                            : 0;
    if (!Capture.isOpened() || !Capture.read(FirstFrame)) {
        Capture.release();
        Refusal = QStringLiteral("无法解码视频文件%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!(rate >= 1 && rate <= kMaxRate)) {
        Capture.release();
        FirstFrame.release();
        Refusal =
            QStringLiteral("视频文件%1的帧率不在每秒1至%2帧之间").arg(QDir::toNativeSeparators(path)).arg(kMaxRate);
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
