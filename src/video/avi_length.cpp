#include "video/avi_length.h"

#include <algorithm>

#include <QFile>
#include <QtEndian>

namespace {

constexpr int kDeepestList = 4;

quint32 Word(const QByteArray& bytes, qsizetype at) {
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

/// Walks the chunks of an AVI file: its header gives the rate and, for a finished file, the number of frames; a file
/// that was cut off has only its frames, which are counted.
class AviLength {
public:
    explicit AviLength(const QString& path) : File(path) {}

    RecordingLength Measure() {
        // Unbuffered: a cut-off file is walked a few bytes a frame.
        if (!File.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || Read(0, 12).left(4) != "RIFF")
            return {};
        const qint64 size = File.size();
        // A finished file's first part ends where its size says; an open one bears a placeholder there.
        const qint64 firstPart = qint64{Word(Read(4, 4), 0)} + 8;
        const bool finished = firstPart > 12 && firstPart <= size;
        Walk(12, finished ? firstPart : size, !finished);
        const quint32 frames = finished ? std::max(HeaderFrames, OpenDmlFrames) : Counted;
        if (frames == 0 || Rate == 0 || Scale == 0)
            return {std::nullopt, finished};
        return {double(frames) * Scale / Rate, finished};
    }

private:
    QByteArray Read(qint64 at, qint64 bytes) { return File.seek(at) ? File.read(bytes) : QByteArray(); }

    /// The chunks from `from` to `to`; in a list of frames they are counted when `count`.
    void Walk(qint64 from, qint64 to, bool count, bool frames = false, int depth = 0) {
        // The header's lists are two deep; a damaged file may claim any depth.
        if (depth > kDeepestList)
            return;
        for (qint64 at = from; at + 8 <= to;) {
            const QByteArray head = Read(at, 12);
            if (head.size() < 8)
                return;
            const QByteArray id = head.left(4);
            const qint64 bytes = Word(head, 4);
            const qint64 end = at + 8 + bytes + (bytes & 1);
            if (frames) {
                if (!count)
                    return;
                // A frame whose bytes were not all written is not in the file.
                if ((id.endsWith("dc") || id.endsWith("db")) && end <= File.size() + (bytes & 1))
                    ++Counted;
            } else if (id == "LIST" && head.size() == 12) {
                const QByteArray type = head.mid(8, 4);
                const qint64 listEnd = std::min(end, to);
                if (type == "movi")
                    Walk(at + 12, count ? File.size() : listEnd, count, true, depth + 1);
                else if (type == "hdrl" || type == "strl" || type == "odml")
                    Walk(at + 12, listEnd, count, false, depth + 1);
            } else if (id == "avih") {
                HeaderFrames = Word(Read(at + 8, 20), 16);
            } else if (id == "strh" && !Rate) {
                const QByteArray header = Read(at + 8, 36);
                if (header.left(4) == "vids") {
                    Scale = Word(header, 20);
                    Rate = Word(header, 24);
                    HeaderFrames = std::max(HeaderFrames, Word(header, 32));
                }
            } else if (id == "dmlh") {
                OpenDmlFrames = Word(Read(at + 8, 4), 0);
            }
            if (bytes == 0xFFFFFFFF)
                return;
            at = end;
        }
    }

    QFile File;
    quint32 Scale = 0, Rate = 0;
    quint32 HeaderFrames = 0, OpenDmlFrames = 0, Counted = 0;
};

}  // namespace

RecordingLength MeasureRecording(const QString& path) {
    return AviLength(path).Measure();
}
