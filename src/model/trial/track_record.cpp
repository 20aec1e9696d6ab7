/*
 * Fills, empties and measures the buffers of one trial; the two flags Tested and HasUnsavedData
 * decide when its points may be dropped.
 */
#include "model/trial/track_record.h"

#include "model/platform/platform.h"
#include "model/trial/track_path.h"

void CTrackRecord::PushPoint(double sourceTime, TrackPoint point) {
    // Replaces whatever time the point came with.
    point.Time = SecondsBetween(StartTime, sourceTime);
    Points.Push(point);
}

void CTrackRecord::ReleaseBuffers() {
    // An untested trial with points is running.
    if (Tested && !HasUnsavedData) {
        ClearPoints();
        ClearEvents();
    }
}

void CTrackRecord::Reset() {
    ClearPoints();
    ClearEvents();
    TrackRecordID = -1;
    Tested = HasUnsavedData = false;
}

void CTrackRecord::ComputeDuration() {
    // Without loaded points the earlier duration stays, so releasing the buffers does not lose it.
    if (Tested && !IsEmpty())
        TrackDuration = Points.GetAll().back().Time - Points.GetAll().front().Time;
}

bool CTrackRecord::DrawPath(cv::Mat& image, const CPlatform& platform) const {
    return !ChannelName.isEmpty() && DrawTrackPath(image, Points, platform.FindChannel(ChannelName).get());
}
