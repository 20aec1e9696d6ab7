#include "acquisition/engine/channel_tests.h"

#include <algorithm>

#include "acquisition/engine/trials.h"
#include "base/notice.h"
#include "workspace/workspace.h"

void ChannelTests::StartChannelTest(CTrackRecord& trial, int channel, StartMode mode, bool record) {
    if (!MayStart(trial, channel))
        return;

    trial.FrameRate = Source.GetFrameRate();
    trial.VideoSourceType = Source.GetSource();
    trial.VideoSourcePath = Source.GetFilePath();
    trial.VideoRecord = record && Source.GetSource() == VideoSource::Camera;
    trial.VideoRecordFileName.clear();
    Running.Start(*Work.CurrentPlatform, channel, trial, *Work.TrackStore.FindAnalysis(trial.TrackName), mode,
                  Source.GetElapsed());
    Recorder.StartTrackRecording(trial, {Work.UserDataFolder, Work.CurrentExperiment->name, Source.GetFrameSize()});

    Work.ExperimentModifiedFlags |= ExperimentChange::Trials;
    Work.AnalysisRunning = true;
    emit TestStarted(channel, trial);
}

bool ChannelTests::MayStart(const CTrackRecord& trial, int channel) const {
    const CPlatform& platform = *Work.CurrentPlatform;
    const ChannelHandle arena = platform.GetChannelAt(channel);
    if (!Source.IsPlaying() || !arena || Running.FindTrack(channel) || IsRunning(trial))
        return false;

    const QString caption = "开始测试";
    if (trial.Tested)
        Notify(QString("轨迹事件:%1  已经进行过测试,如要重新测试,请先删除轨迹").arg(trial.TrackName), caption,
               NoticeIcon::Information);
    else if (platform.Arithmetic == BQ_TARGET_COLOR::NonUniform && arena->GetBackgroundPicture().isEmpty())
        Notify("该通道下没有静态背景图片,请进行背景重采样操作!", caption);
    // Until the first trial locks it, another platform can be loaded while the source plays.
    else if (Source.GetFrameSize() != FrameSizeOf(platform))
        Notify("该视频与平台视频源分辨率不一致", caption);
    else
        return true;
    return false;
}

bool ChannelTests::IsRunning(const CTrackRecord& trial) const {
    return std::ranges::any_of(Running.ListChannels(),
                               [&](int channel) { return Running.FindTrack(channel) == &trial; });
}

void ChannelTests::EndChannelTest(int channel) {
    CTrackRecord* trial = Running.FindTrack(channel);
    if (!trial)
        return;
    for (const KeyPress& press : Keys.List())
        if (press.Channel == channel)
            OnManualEventKeyUp(press.Key);

    const bool tested = Running.StopChannelTest(channel);
    Work.AnalysisRunning = !Running.IsEmpty();
    StoreVideoFileNames(Recorder.StopTrackRecording(*trial));
    if (tested)
        StoreTestedTrial(Work, *trial);
    emit TestEnded(channel, *trial);
}

void ChannelTests::EndAll() {
    for (const int channel : Running.ListChannels())
        EndChannelTest(channel);
}

std::vector<Sighting> ChannelTests::ProcessFrame(cv::Mat& frame) {
    const CPlatform& platform = *Work.CurrentPlatform;
    // First, while the frame has no marks.
    StoreVideoFileNames(Recorder.WriteRecordedFrame(frame, Source.GetElapsed()));
    FrameOutcome outcome = Pipeline.ProcessFrame(*Work.AnimalDetector, platform, frame, Source.GetElapsed());

    for (const Sighting& sighting : outcome.Sightings)
        for (const EventLogEntry& event : sighting.Report.Events)
            emit EventLogged(platform.GetChannelAt(sighting.Report.Channel)->ChannelName, event);
    for (const int channel : outcome.DueChannels)
        EndChannelTest(channel);
    return std::move(outcome.Sightings);
}

void ChannelTests::StoreVideoFileNames(const std::vector<CTrackRecord*>& renamed) {
    for (CTrackRecord* trial : renamed)
        Work.TrackStore.RenameVideoFile(*trial, trial->VideoRecordFileName);
}

int ChannelTests::FindKeyChannel(char key) const {
    const CTrackRecord* trial = Running.IsEmpty() ? nullptr : Running.FindManualKeyChannel(*Work.CurrentPlatform, key);
    return trial ? Work.CurrentPlatform->FindChannelIndex(trial->GetChannelName()) : -1;
}

void ChannelTests::OnManualEventKeyDown(char key, double heldFor) {
    // A test that waits for its start takes the press too: a key held into the test counts from its start.
    if (const int channel = FindKeyChannel(key); channel >= 0)
        Keys.AddUnique({key, channel, Source.GetElapsed() - heldFor});
}

void ChannelTests::SetKeyLifted(char key, bool lifted) {
    if (KeyPress* press = Keys.Find(key))
        press->LiftTime = lifted ? std::optional(Source.GetElapsed()) : std::nullopt;
}

void ChannelTests::OnManualEventKeyUp(char key) {
    const std::optional<KeyPress> press = Keys.Take(key);
    if (!press)
        return;
    CTrackRecord& trial = *Running.FindTrack(press->Channel);
    // Before its test has started, a trial has no time at which an event could lie.
    if (!Running.FindAnalysis(press->Channel)->Started)
        return;
    const double lift = press->LiftTime.value_or(Source.GetElapsed());
    const double from = std::max(press->PressTime, trial.StartTime);
    // A camera's clock runs ahead of the frames that are still to be handed out, in one of which the test can end.
    if (lift <= trial.StartTime || lift < from)
        return;
    const QString& name = Work.CurrentPlatform->GetChannelAt(press->Channel)->EventKeys.Get(key).Name;
    trial.EventLog.Add(EventKind::ManualKey, name, SecondsBetween(trial.StartTime, from), SecondsBetween(from, lift));
    emit EventLogged(trial.GetChannelName(), trial.EventLog.GetAll().back());
}

void ChannelTests::ReleaseAllKeys() {
    for (const KeyPress& press : Keys.List())
        OnManualEventKeyUp(press.Key);
}
