#include "video/avi_length.h"

#include <algorithm>

#include <QFile>
#include <QtEndian>

namespace {

constexpr int kDeepestList = 4;
/// A chunk's head: its name, its size and, for a list, its type.
constexpr qint64 kHeadBytes = 12;
/// How much is read at once while the heads are walked, in bytes. Frames are rarely smaller, so a walk costs about one
/// read a frame, and at most one for each of these blocks however small a damaged file's chunks are.
constexpr qint64 kWindowBytes = 4096;
/// Each part of a file beyond the first holds about a gigabyte.
constexpr int kMostParts = 4096;

/// Up to `count` bytes from `at` on.
QByteArrayView Span(QByteArrayView bytes, qsizetype at, qsizetype count) {
    at = std::min(at, bytes.size());
    return bytes.sliced(at, std::min(count, bytes.size() - at));
}

quint32 Word(QByteArrayView bytes, qsizetype at) {
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

/// Whether the four bytes can name a chunk: letters, digits and blanks. Zeros, which a power cut leaves where the
/// file system had room but no data, name none.
bool IsChunkName(QByteArrayView id) {
    return id.size() == 4 && std::ranges::all_of(id, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
           });
}

/// Walks the chunks of an AVI file. Its header gives the rate and, for a finished file, the number of frames; a file
/// that was cut off has only its frames, which are counted. Beyond a gigabyte a file goes on in further parts, each
/// a RIFF chunk of its own, and the file is finished only when the last of them is.
class AviLength {
public:
    explicit AviLength(const QString& path) : File(path) {}

    RecordingLength Measure() {
        // Unbuffered: the walk reads its own blocks.
        if (!File.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return {};
        Size = File.size();
        const QByteArrayView head = Head(0);
        if (Span(head, 0, 4) != "RIFF" || Span(head, 8, 4) != "AVI ")
            return {};
        const auto [parts, finished] = FindParts();
        Walk(parts.front().first, parts.front().second, false);
        // The main header counts only the first part's frames; a file of several parts has the whole count in its
        // extended header, which is written last.
        const quint32 written = parts.size() > 1 ? OpenDmlFrames : std::max(HeaderFrames, OpenDmlFrames);
        // A header without a count: the file was cut off while it was being finished.
        const bool whole = finished && written > 0;
        if (!whole)
            for (const auto& [from, to] : parts)
                Walk(from, to, true);
        const quint32 frames = whole ? written : Counted;
        if (frames == 0 || Rate == 0 || Scale == 0)
            return {std::nullopt, whole};
        return {double(frames) * Scale / Rate, whole};
    }

private:
    /// The parts, from after each one's head to its end, and whether each was finished, which says how long it is.
    /// An unfinished part bears a placeholder for its size, and reaches to the end of the file.
    std::pair<std::vector<std::pair<qint64, qint64>>, bool> FindParts() {
        std::vector<std::pair<qint64, qint64>> parts;
        for (qint64 at = 0; at + kHeadBytes <= Size && std::ssize(parts) < kMostParts;) {
            const QByteArrayView head = Head(at);
            if (head.size() < kHeadBytes || Span(head, 0, 4) != "RIFF" ||
                Span(head, 8, 4) != (at == 0 ? "AVI " : "AVIX"))
                break;
            const qint64 bytes = Word(head, 4);
            const qint64 end = at + 8 + bytes + (bytes & 1);
            if (bytes == 0xFFFFFFFF || bytes < 4 || end > Size) {
                parts.emplace_back(at + kHeadBytes, Size);
                return {parts, false};
            }
            parts.emplace_back(at + kHeadBytes, end);
            at = end;
        }
        return {parts, true};
    }

    QByteArray Read(qint64 at, qint64 bytes) { return File.seek(at) ? File.read(bytes) : QByteArray(); }

    /// The head of the chunk at that place, shorter at the end of the file; valid until the next call.
    QByteArrayView Head(qint64 at) {
        if (at < WindowStart || at + kHeadBytes > WindowStart + Window.size()) {
            WindowStart = at;
            Window = Read(at, kWindowBytes);
        }
        return Span(Window, at - WindowStart, kHeadBytes);
    }

    /// The chunks from `from` to `to`; in a list of frames they are counted when `count`. The walk ends at the first
    /// place that holds no chunk.
    void Walk(qint64 from, qint64 to, bool count, bool frames = false, int depth = 0) {
        // The header's lists are two deep; a damaged file may claim any depth.
        if (depth > kDeepestList)
            return;
        for (qint64 at = from; at + 8 <= to;) {
            const QByteArrayView head = Head(at);
            if (head.size() < 8 || !IsChunkName(Span(head, 0, 4)))
                return;
            const QByteArrayView id = Span(head, 0, 4);
            const qint64 bytes = Word(head, 4);
            const qint64 end = at + 8 + bytes + (bytes & 1);
            if (frames) {
                if (!count)
                    return;
                // A frame whose bytes were not all written is not in the file.
                if ((id.endsWith("dc") || id.endsWith("db")) && end <= Size + (bytes & 1))
                    ++Counted;
            } else if (id == "LIST" && head.size() == kHeadBytes) {
                const QByteArrayView type = Span(head, 8, 4);
                // An unfinished list of frames bears a placeholder for its size.
                const qint64 listEnd = bytes == 0xFFFFFFFF ? to : std::min(end, to);
                if (type == "movi")
                    Walk(at + kHeadBytes, listEnd, count, true, depth + 1);
                else if (type == "hdrl" || type == "strl" || type == "odml")
                    Walk(at + kHeadBytes, listEnd, count, false, depth + 1);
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
    qint64 Size = 0;
    qint64 WindowStart = 0;
    QByteArray Window;
    quint32 Scale = 0, Rate = 0;
    quint32 HeaderFrames = 0, OpenDmlFrames = 0, Counted = 0;
};

}  // namespace

RecordingLength MeasureRecording(const QString& path) {
    return AviLength(path).Measure();
}
