#pragma once

#include <optional>

#include <QString>

/// How long an AVI file plays, in seconds: from its header when it was finished, and by counting the frames that are
/// wholly in it when it was cut off (the program was killed, or the disk was full when it was finished). Nothing when
/// it holds no frame, or is no AVI file. Reads only the header of a finished file.
std::optional<double> RecordingSeconds(const QString& path);
