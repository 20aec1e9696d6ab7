#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "video/video_recorder.h"

/// A finished recording taken apart: what comes before its list of frames, and the frames' chunks.
struct RecordingPieces {
    QByteArray Header;
    QByteArray Frames;
    int FrameCount = 0;
};

/// Records that many frames of noise at 15 a second, and returns the finished file; empty when it could not be read.
inline QByteArray RecordNoise(int frames, cv::Size size = {64, 48}) {
    const QTemporaryDir folder;
    CVideoRecorder recorder;
    CTrackRecord trial("对照组-动物 1");
    trial.TrackName = "A";
    trial.VideoRecord = true;
    trial.FrameRate = 15;
    const QDate day(2026, 3, 9);
    recorder.StartTrackRecording(trial, {folder.path(), "实验", size}, day);
    cv::Mat noise(size, CV_8UC3);
    for (int frame = 0; frame < frames; ++frame) {
        cv::randu(noise, 0, 255);
        recorder.WriteRecordedFrame(noise, frame / 15.0f, day);
    }
    recorder.StopTrackRecording(trial, day);
    recorder.Flush();
    QFile file(trial.VideoRecordFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// RecordNoise, with the finished file taken apart.
inline RecordingPieces RecordPieces(int frames, cv::Size size = {64, 48}) {
    const QByteArray whole = RecordNoise(frames, size);
    if (whole.isEmpty())
        return {};
    const qsizetype list = whole.indexOf("movi") - 8;
    // The indexes after the frames.
    qsizetype index = whole.indexOf("idx1", list);
    if (const qsizetype odml = whole.indexOf("ix00", list); odml > 0)
        index = std::min(index, odml);
    return {whole.left(list), whole.mid(list + 12, index - list - 12), frames};
}

/// Writes a recording as a kill leaves it after its first gigabyte: the first part finished and `firstPartBytes` long,
/// the second one unfinished, holding the given frames and cut off in the last of them, or else, after them, `zeros`
/// zero bytes where the file system had made room. The first part holds the frames once, and then copies of them when
/// `filled`, or else a hole of a skipped chunk, which costs no room on the disk. Returns the number of frames wholly in
/// it, or -1 when it could not be written.
inline int WriteExtendedCut(const QString& path, const RecordingPieces& pieces, qint64 firstPartBytes, bool filled,
                            qint64 zeros = 0) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    const auto word = [](qint64 value) {
        QByteArray bytes(4, 0);
        qToLittleEndian(static_cast<quint32>(value), bytes.data());
        return bytes;
    };
    bool written = file.write(pieces.Header) == pieces.Header.size();
    const qint64 list = file.pos();
    written = written && file.write("LIST\0\0\0\0movi", 12) == 12;
    // The chunks after the frames: a skipped one of the remaining room, and an index, empty, to end the part.
    const qint64 tail = 8 + 8;
    qint64 frames = 0;
    do {
        written = written && file.write(pieces.Frames) == pieces.Frames.size();
        frames += pieces.FrameCount;
    } while (written && filled && file.pos() + pieces.Frames.size() + tail <= firstPartBytes);
    const qint64 skipped = std::max<qint64>(firstPartBytes - file.pos() - tail, 0) & ~qint64{1};
    const qint64 listEnd = file.pos() + 8 + skipped;
    written =
        written && file.write("JUNK" + word(skipped)) == 8 && file.seek(listEnd) && file.write("idx1" + word(0)) == 8;
    const qint64 partEnd = file.pos();
    written = written && file.seek(4) && file.write(word(partEnd - 8)) == 4 && file.seek(list + 4) &&
              file.write(word(listEnd - list - 8)) == 4 && file.seek(partEnd);
    const QByteArray open("\xff\xff\xff\xff", 4);
    const QByteArray second =
        "RIFF" + open + "AVIX" + "LIST" + open + "movi" + (zeros > 0 ? pieces.Frames : pieces.Frames.chopped(10));
    written = written && file.write(second) == second.size();
    return written && file.resize(file.pos() + zeros)
               ? static_cast<int>(frames) + pieces.FrameCount - (zeros > 0 ? 0 : 1)
               : -1;
}
