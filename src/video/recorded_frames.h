#pragma once

#include <map>
#include <optional>

#include <QByteArray>
#include <QString>

// Beside each camera recording "<name>.avi" lies "<name>.frames", a short text that tells which frames of the file the
// camera gave, at which second of the source's clock, and when each trial that shared the file was armed. The file
// itself holds its time at its frame rate: where the camera was slow or silent a frame is repeated, and a repeat is in
// no line. So a re-test takes exactly the frames that the live test took, at their times.
//
// The recorder's writer thread adds a line for each frame as it goes into the file, so after a kill the text still
// tells of every frame that the file kept; a line that was cut off is not read. Recordings made before these texts
// have none, and then every frame of the file counts, at k / rate.

/// Where the frames of the recording are told.
QString FramesFilePath(const QString& recordingPath);

/// The lines, each ending in a line feed. Times are written so that they read back exactly.
QByteArray FramesFileHeader(int fps);
QByteArray FrameLine(qint64 fileFrame, double time);
QByteArray ArmLine(double time, const QString& trialName);

class RecordedFrames {
public:
    /// Nothing when the recording has no such text, or it is not one.
    static std::optional<RecordedFrames> Read(const QString& recordingPath);

    /// The source's time of the file's frame (from 0); nothing for a repeat, or a frame beyond what the text tells.
    std::optional<double> TimeOf(qint64 fileFrame) const;
    /// When the trial's live test was armed, on the same clock; nothing when the text does not say.
    std::optional<double> ArmTimeOf(const QString& trialName) const;

private:
    std::map<qint64, double> Times;
    std::map<QString, double> Arms;  ///< The last arming of each trial.
};
