#include "video/avi_writer.h"

#include <QFile>
#include <QFileInfo>

CAviWriter::CAviWriter(QString path, int width, int height, int fps)
    : Path(std::move(path)), Size(width, height), Fps(fps) {}

bool CAviWriter::Open() {
    // An absolute path cannot be mistaken for a URL, and naming the encoder keeps a '%' from meaning a picture series.
    const std::string path = QFile::encodeName(QFileInfo(Path).absoluteFilePath()).toStdString();
    return Writer.open(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), Fps, Size);
}
