/*
 * Moves trials between the workspace's current platform and its track store. Registering adds a
 * record that names its animal, trial and platform, and storing saves it once its test has ended.
 * The three readers load points or events on demand, take their result, and release the trial's
 * buffers before they return.
 */
#include "acquisition/engine/trials.h"

#include "base/notice.h"
#include "model/trial/track_path.h"
#include "workspace/workspace.h"

cv::Size FrameSizeOf(const CPlatform& platform) {
    return {platform.VideoWidth, platform.VideoHeight};
}

bool StartExperiment(Workspace& workspace) {
    workspace.ExperimentStarted = workspace.StorePlatform();
    return workspace.ExperimentStarted;
}

const CTrackRecord& RegisterTrial(Workspace& workspace, const QString& animalName, const QString& trialName) {
    CTrackRecord trial(animalName);
    trial.TrackName = trialName;
    trial.PlatformName = workspace.CurrentPlatform->GetName();
    // Or-ed in, so that other changes already noted stay noted.
    workspace.ExperimentModifiedFlags |= ExperimentChange::Trials;
    // The reference is to what the store gives back, not to the local record, which ends with this
    // call.
    return *workspace.TrackStore.AddTrack(std::move(trial));
}

bool StoreTestedTrial(Workspace& workspace, CTrackRecord& trial) {
    if (workspace.StoreTrial(trial))
        return true;
    Notify(QString("轨迹事件:%1 未能保存,数据仍然保留,请在退出前保存实验以重试!").arg(trial.TrackName), "保存轨迹");
    return false;
}

cv::Mat DrawStoredPath(Workspace& workspace, CTrackRecord& trial) {
    const CPlatform& platform = *workspace.CurrentPlatform;
    cv::Mat image(FrameSizeOf(platform), CV_8UC3);
    const bool drawn = workspace.TrackStore.LoadPoints(trial) && trial.DrawPath(image, platform);
    // Done on failure too: the points may have loaded although the drawing failed.
    trial.ReleaseBuffers();
    return drawn ? image : cv::Mat();
}

std::vector<cv::Point> ReadStoredPath(Workspace& workspace, CTrackRecord& trial) {
    if (!workspace.TrackStore.LoadPoints(trial))
        return {};
    std::vector<cv::Point> path = ThinTrackPath(trial.Points);
    trial.ReleaseBuffers();
    return path;
}

CEventLog ReadStoredEvents(Workspace& workspace, CTrackRecord& trial) {
    if (!workspace.TrackStore.LoadEvents(trial))
        return {};
    // Taken before the release, while the trial still has its events.
    CEventLog events = trial.EventLog;
    trial.ReleaseBuffers();
    return events;
}
