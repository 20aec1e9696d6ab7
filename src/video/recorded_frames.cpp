/*
 * Writes and reads back the text beside a recording. FramesFileHeader, FrameLine and ArmLine only
 * build lines, which the caller must store with the header first. Read checks that header, skips
 * lines it cannot parse and fills two maps, which TimeOf and ArmTimeOf search.
 */
#include "video/recorded_frames.h"

#include <cmath>

#include <QFileInfo>

#include "base/own_files.h"

namespace {

constexpr char kMagic[] = "ravenfold-frames";
constexpr int kVersion = 1;
/// Far more than a day of frames at 60 a second.
constexpr qint64 kMaxBytes = qint64{256} << 20;

// 17 significant digits are enough for any double to survive the trip through text: 0.1 is written
// as 0.10000000000000001.
QByteArray Time(double time) {
    return QByteArray::number(time, 'g', 17);
}

}  // namespace

QString FramesFilePath(const QString& recordingPath) {
    // Only the last suffix is replaced: "a.b.avi" leads to "a.b.frames".
    const QFileInfo file(recordingPath);
    return file.path() + '/' + file.completeBaseName() + ".frames";
}

QByteArray FramesFileHeader(int fps) {
    return QByteArray(kMagic) + ' ' + QByteArray::number(kVersion) + ' ' + QByteArray::number(fps) + '\n';
}

QByteArray FrameLine(qint64 fileFrame, double time) {
    return "frame " + QByteArray::number(fileFrame) + ' ' + Time(time) + '\n';
}

QByteArray ArmLine(double time, const QString& trialName) {
    return "arm " + Time(time) + ' ' + trialName.toUtf8() + '\n';
}

std::optional<RecordedFrames> RecordedFrames::Read(const QString& recordingPath) {
    const QString path = FramesFilePath(recordingPath);
    if (KindAt(path) != PathKind::File)
        return std::nullopt;
    const std::optional<QByteArray> text = ReadOwnFile(path, kMaxBytes);
    if (!text)
        return std::nullopt;
    // Splitting gives at least one piece, so there is always a last one to remove. It is empty
    // when the text ends in a line feed.
    QList<QByteArray> lines = text->split('\n');
    // What follows the last line feed was cut off.
    lines.removeLast();
    // The blank after the version keeps version 10 from passing as 1. The frame rate that follows
    // is not read.
    if (lines.isEmpty() || !lines.front().startsWith(QByteArray(kMagic) + ' ' + QByteArray::number(kVersion) + ' '))
        return std::nullopt;

    RecordedFrames frames;
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> words = line.split(' ');
        const bool numbers = words.size() >= 3;
        if (numbers && words[0] == "frame") {
            bool indexRead = false, timeRead = false;
            const qint64 index = words[1].toLongLong(&indexRead);
            const double time = words[2].toDouble(&timeRead);
            if (indexRead && timeRead && index >= 0 && std::isfinite(time))
                frames.Times[index] = time;
        } else if (numbers && words[0] == "arm") {
            bool timeRead = false;
            // The name starts after both words and their two blanks: in "arm 12.5 Trial 3" that is
            // 3 + 4 + 2 = 9, which gives "Trial 3".
            const double time = words[1].toDouble(&timeRead);
            // The name may hold blanks.
            const QString name = QString::fromUtf8(line.mid(words[0].size() + words[1].size() + 2));
            if (timeRead && std::isfinite(time))
                frames.Arms[name] = time;
        }
    }
    return frames;
}

std::optional<double> RecordedFrames::TimeOf(qint64 fileFrame) const {
    const auto found = Times.find(fileFrame);
    return found == Times.end() ? std::nullopt : std::optional(found->second);
}

std::optional<double> RecordedFrames::ArmTimeOf(const QString& trialName) const {
    const auto found = Arms.find(trialName);
    return found == Arms.end() ? std::nullopt : std::optional(found->second);
}
