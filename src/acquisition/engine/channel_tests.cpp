#include "acquisition/engine/channel_tests.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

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
    // The recording keeps the moment, so that a re-test arms where this test did.
    const double armTime = Source.GetElapsed();
    Running.Start(*Work.CurrentPlatform, channel, trial, *Work.TrackStore.FindAnalysis(trial.TrackName), mode, armTime);
    Recorder.StartTrackRecording(trial,
                                 {Work.UserDataFolder, Work.CurrentExperiment->name, Source.GetFrameSize(), armTime});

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
    TestEnd end = TestEnd::NotStored;
    EndChannelTest(channel, Recount::Live, end);
}

void ChannelTests::EndChannelTest(int channel, Recount recount, TestEnd& end) {
    CTrackRecord* trial = Running.FindTrack(channel);
    CTrackAnalysis* analysis = Running.FindAnalysis(channel);
    if (!trial)
        return;
    // A key that is still held ends with the trial.
    for (const KeyPress& press : Keys.TakeIf([channel](const KeyPress& press) { return press.Channel == channel; }))
        LogKey(press, press.LiftTime.value_or(std::numeric_limits<double>::infinity()));

    const bool tested = Running.StopChannelTest(channel);
    Work.AnalysisRunning = !Running.IsEmpty();
    Recorder.StopTrackRecording(*trial);
    if (tested && recount == Recount::FromPoints)
        analysis->Recompute(*Work.CurrentPlatform, *trial);
    end = !tested ? TestEnd::Empty : StoreTestedTrial(Work, *trial) ? TestEnd::Stored : TestEnd::NotStored;
    emit TestEnded(channel, *trial);
}

void ChannelTests::EndAll(std::vector<EndedTest>& ended, Recount recount) {
    const std::vector<int> channels = Running.ListChannels();
    const size_t first = ended.size();
    for (const int channel : channels)
        ended.push_back({Running.FindTrack(channel)->TrackName});
    std::exception_ptr error;
    for (size_t i = 0; i < channels.size(); ++i) {
        try {
            EndChannelTest(channels[i], recount, ended[first + i].End);
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    // The recording that the tests shared is then whole under its final name, and stored with them.
    try {
        Recorder.Flush();
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    if (error)
        std::rethrow_exception(error);
}

void ChannelTests::EndAllAtSourceEnd() {
    // Before the first trial the platform can be closed while the source plays.
    if (Running.IsEmpty())
        return;
    const int endTime = Work.CurrentPlatform->EndDelay;
    QStringList cut;
    for (const int channel : Running.ListChannels()) {
        const CTrackRecord& trial = *Running.FindTrack(channel);
        EndChannelTest(channel);
        // An empty trial has had its own notice.
        if (trial.Tested && trial.TrackDuration < static_cast<float>(endTime))
            cut << QString("%1 %2: %3 秒")
                       .arg(trial.GetChannelName(), trial.TrackName, QString::number(trial.TrackDuration, 'f', 2));
    }
    Recorder.Flush();
    if (!cut.isEmpty())
        Notify(QString("视频源已结束,以下测试未到结束时间(%1 秒)就已停止,结果只含已测试的部分:\n").arg(endTime) +
                   cut.join('\n'),
               "测试未完成");
}

std::vector<Sighting> ChannelTests::ProcessFrame(cv::Mat& frame) {
    const CPlatform& platform = *Work.CurrentPlatform;
    // First, while the frame has no marks.
    Recorder.WriteRecordedFrame(frame, Source.GetElapsed());
    FrameOutcome outcome = Pipeline.ProcessFrame(*Work.AnimalDetector, platform, frame, Source.GetElapsed());

    for (const Sighting& sighting : outcome.Sightings)
        for (const EventLogEntry& event : sighting.Report.Events)
            emit EventLogged(platform.GetChannelAt(sighting.Report.Channel)->ChannelName, event);
    for (const int channel : outcome.DueChannels)
        EndChannelTest(channel);
    LogKeysUp();
    return std::move(outcome.Sightings);
}

bool ChannelTests::StoreVideoFileNames(const std::vector<CTrackRecord*>& renamed, const QString& fileName) {
    return Work.TrackStore.RenameVideoFiles(renamed, fileName);
}

int ChannelTests::FindKeyChannel(char key) const {
    const CTrackRecord* trial = Running.IsEmpty() ? nullptr : Running.FindManualKeyChannel(*Work.CurrentPlatform, key);
    return trial ? Work.CurrentPlatform->FindChannelIndex(trial->GetChannelName()) : -1;
}

void ChannelTests::OnManualEventKeyDown(char key, double pressTime) {
    // A test that waits for its start takes the press too: a key held into the test counts from its start.
    if (const int channel = FindKeyChannel(key); channel >= 0)
        Keys.AddUnique({key, channel, pressTime});
}

void ChannelTests::SetKeyLifted(char key, std::optional<double> liftTime) {
    if (KeyPress* press = Keys.FindHeld(key))
        press->LiftTime = liftTime;
}

void ChannelTests::OnManualEventKeyUp(char key) {
    if (KeyPress* press = Keys.FindHeld(key)) {
        press->Up = true;
        if (!press->LiftTime)
            press->LiftTime = Source.GetTimeAt(Source.GetNow());
    }
    LogKeysUp();
}

void ChannelTests::ReleaseAllKeys() {
    for (KeyPress& press : Keys.List())
        if (!std::exchange(press.Up, true))
            press.LiftTime = press.LiftTime.value_or(Source.GetTimeAt(Source.GetNow()));
    LogKeysUp();
}

void ChannelTests::LogKeysUp() {
    // A camera's keys can come up ahead of the frames that are yet to be handed out, in one of which the test can end.
    const auto reached = [this](const KeyPress& press) {
        const CTrackRecord* trial = Running.FindTrack(press.Channel);
        return press.Up && trial && !trial->IsEmpty() &&
               *press.LiftTime <= trial->StartTime + trial->Points.GetAll().back().Time;
    };
    for (const KeyPress& press : Keys.TakeIf(reached))
        LogKey(press, *press.LiftTime);
}

void ChannelTests::LogKey(const KeyPress& press, double lift) {
    CTrackRecord& trial = *Running.FindTrack(press.Channel);
    // Before its test has started, a trial has no time at which an event could lie.
    if (!Running.FindAnalysis(press.Channel)->Started || trial.IsEmpty())
        return;
    const double last = trial.StartTime + trial.Points.GetAll().back().Time;
    const double from = std::max(press.PressTime, trial.StartTime);
    if (lift <= trial.StartTime || from > last)
        return;
    const double to = std::clamp(lift, from, last);
    const QString& name = Work.CurrentPlatform->GetChannelAt(press.Channel)->EventKeys.Get(press.Key).Name;
    trial.EventLog.Add(EventKind::ManualKey, name, SecondsBetween(trial.StartTime, from), SecondsBetween(from, to));
    emit EventLogged(trial.GetChannelName(), trial.EventLog.GetAll().back());
}
