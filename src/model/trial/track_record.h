#pragma once

#include <optional>

#include <QString>

#include "model/platform/settings.h"
#include "model/trial/event_log.h"
#include "model/trial/track_point.h"

namespace cv {
class Mat;
}
class CPlatform;

/// The seconds from one time on the source's clock to another, rounded once. A file's times count whole frames, so
/// the time between two of its frames is exact wherever a float can hold it.
inline float SecondsBetween(double from, double to) {
    return static_cast<float>(to - from);
}

/// One trial of one animal. Every trial has buffers of its own for its points and events, so work on a stored trial
/// never disturbs a running one. They are filled while it runs, emptied once it is stored, and filled again only
/// while someone needs them.
class CTrackRecord {
public:
    explicit CTrackRecord(QString animalName) : MouseName(std::move(animalName)) {}

    const QString& GetChannelName() const { return ChannelName; }
    void SetChannel(const QString& name) { ChannelName = name; }

    /// Appends a point that was seen at a time on the source's clock.
    void PushPoint(double sourceTime, TrackPoint point);
    /// Appends a point with the time that it has.
    void AddPoint(const TrackPoint& point) { Points.Push(point); }
    bool IsEmpty() const { return Points.GetCount() == 0; }
    void ClearPoints() { Points.Clear(); }
    void ClearEvents() { EventLog.Clear(); }

    /// Marks the end of a test that took points. Until they are stored, the buffers hold their only copy.
    void MarkTested() { Tested = HasUnsavedData = true; }
    /// Empties the buffers after use, provided that they can be read from the database again.
    void ReleaseBuffers();
    /// Makes it an untested trial that has no row.
    void Reset();

    /// Sets TrackDuration of a tested trial from its points, if they are loaded.
    void ComputeDuration();
    /// Draws the loaded points with DrawTrackPath. False, with nothing drawn, for a trial without a channel.
    bool DrawPath(cv::Mat& image, const CPlatform& platform) const;

    QString MouseName;
    QString TrackName;     ///< Unique in the experiment.
    QString TrackDate;     ///< Local time at the test's start, "2026-01-31 14:05:09".
    QString PlatformName;  ///< Not stored.
    VideoSource VideoSourceType = VideoSource::Camera;
    QString VideoSourcePath;
    int FrameRate = 10;
    bool VideoRecord = false;
    QString VideoRecordFileName;
    /// The time on the source's clock of the first frame of the recording that it joined, once that frame came; not
    /// stored. Its test's place in the recording is StartTime less this.
    std::optional<double> RecordingOrigin;
    double StartTime = 0;     ///< Of the test, in seconds on the source's clock; not stored.
    float TrackDuration = 0;  ///< Seconds from the first point to the last.
    bool Tested = false;
    bool HasUnsavedData = false;  ///< The points and events of its last test are not in the database yet.
    int TrackRecordID = -1;       ///< The key of its database row; −1 while it has none.
    TrackPointArray Points;
    CEventLog EventLog;

private:
    QString ChannelName;
};
