#pragma once

#include <optional>

#include <QString>

/// How long an AVI file plays.
struct RecordingLength {
    /// Nothing when it holds no frame, or is no AVI file.
    std::optional<double> Seconds;
    /// Its writer finished it. One that was cut off (the program was killed, or the disk was full when it was
    /// finished) is measured by the frames that are wholly in it.
    bool Finished = false;
};

/// Reads only the header of a finished file. Of one that was cut off it reads the head of each frame, up to the first
/// place that holds no chunk, such as the zeros that a power cut leaves at the end: the time it takes grows with the
/// frames, and with at most one read for each 4 KiB of the file.
RecordingLength MeasureRecording(const QString& path);
