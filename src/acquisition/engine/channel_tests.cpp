#include "acquisition/engine/channel_tests.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <span>
#include <utility>

#include "acquisition/engine/trials.h"
#include "base/notice.h"
#include "workspace/workspace.h"

namespace {

/// Longer than the window's thread takes to get from the end of a tick back to its event loop, so that the timer is
/// not yet due when the loop looks at its timers again: the input that waited comes out then.
constexpr std::chrono::milliseconds kKeyCatchUp{10};
/// The step to which a trial's events are stored, in seconds.
constexpr double kStoredStep = 0.01;

}  // namespace

ChannelTests::ChannelTests(Workspace& workspace, const Playback& source, QObject* parent)
    : QObject(parent), Work(workspace), Source(source), KeyCatchUp(new QTimer(this)) {
    KeyCatchUp->setObjectName("keyCatchUpTimer");
    KeyCatchUp->setSingleShot(true);
    KeyCatchUp->setInterval(kKeyCatchUp);
    connect(KeyCatchUp, &QTimer::timeout, this, &ChannelTests::StoreDueTests);
}

void ChannelTests::StartChannelTest(CTrackRecord& trial, int channel, StartMode mode, bool record) {
    // The command came after every key that was used before it.
    StoreDueTests();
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
                               [&](int channel) { return Running.FindTrack(channel) == &trial; }) ||
           std::ranges::any_of(Due, [&](const DueTest& test) { return test.Trial == &trial; });
}

void ChannelTests::EndChannelTest(int channel) {
    TestEnd end = TestEnd::NotStored;
    EndChannelTest(channel, Recount::Live, end);
}

void ChannelTests::EndChannelTest(int channel, Recount recount, TestEnd& end) {
    if (!StopTest(channel))
        return;
    DueTest test = Due.back();
    Due.pop_back();
    StoreDueTest(test, recount, end);
}

bool ChannelTests::StopTest(int channel) {
    CTrackRecord* trial = Running.FindTrack(channel);
    if (!trial)
        return false;
    CTrackAnalysis* analysis = Running.FindAnalysis(channel);
    const bool tested = Running.StopChannelTest(channel);
    Due.push_back({channel, trial, analysis, tested});
    Recorder.StopTrackRecording(*trial);
    return true;
}

void ChannelTests::StoreDueTest(DueTest test, Recount recount, TestEnd& end) {
    const int channel = test.Channel;
    CTrackRecord& trial = *test.Trial;
    // A key that is still held ends with the trial.
    for (const KeyPress& press : Keys.TakeIf([channel](const KeyPress& press) { return press.Channel == channel; }))
        LogKey(trial, press, press.LiftTime.value_or(std::numeric_limits<double>::infinity()));

    Work.AnalysisRunning = HasTests();
    if (test.Tested && recount == Recount::FromPoints)
        test.Analysis->Recompute(*Work.CurrentPlatform, trial);
    end = !test.Tested ? TestEnd::Empty : StoreTestedTrial(Work, trial) ? TestEnd::Stored : TestEnd::NotStored;
    emit TestEnded(channel, trial);
}

void ChannelTests::StoreDueTests() {
    // Each is taken off the list before it is stored, so that an exception cannot store it twice: the trial is
    // tested, and the failure ending stores what is left unsaved.
    while (!Due.empty()) {
        const DueTest test = Due.front();
        Due.erase(Due.begin());
        TestEnd end = TestEnd::NotStored;
        StoreDueTest(test, Recount::Live, end);
    }
}

void ChannelTests::EndAll(std::vector<EndedTest>& ended, Recount recount) {
    // The tests that wait for their keys are stored first: whatever is still to come cannot belong to them.
    std::exception_ptr dueError;
    while (!Due.empty()) {
        const DueTest test = Due.front();
        Due.erase(Due.begin());
        ended.push_back({test.Trial->TrackName});
        try {
            StoreDueTest(test, recount, ended.back().End);
        } catch (...) {
            if (!dueError)
                dueError = std::current_exception();
        }
    }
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
    if (error || dueError)
        std::rethrow_exception(dueError ? dueError : error);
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
        StopTest(channel);
    LogKeysUp();
    if (!Due.empty())
        KeyCatchUp->start();
    return std::move(outcome.Sightings);
}

bool ChannelTests::StoreVideoFileNames(const std::vector<CTrackRecord*>& renamed, const QString& fileName) {
    return Work.TrackStore.RenameVideoFiles(renamed, fileName);
}

int ChannelTests::FindKeyChannel(char key) const {
    const CPlatform& platform = *Work.CurrentPlatform;
    if (const CTrackRecord* trial = Running.IsEmpty() ? nullptr : Running.FindManualKeyChannel(platform, key))
        return platform.FindChannelIndex(trial->GetChannelName());
    // A key that was used before the end of a due test may reach the window's thread only after the test's frames.
    const auto due = std::ranges::find_if(Due, [&](const DueTest& test) {
        const ChannelHandle channel = platform.GetChannelAt(test.Channel);
        return channel && channel->EventKeys.IsEnabled(key);
    });
    return due == Due.end() ? -1 : due->Channel;
}

CTrackRecord* ChannelTests::FindKeyTrial(int channel) const {
    if (CTrackRecord* trial = Running.FindTrack(channel))
        return trial;
    const auto due = std::ranges::find(Due, channel, &DueTest::Channel);
    return due == Due.end() ? nullptr : due->Trial;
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
        const CTrackRecord* trial = FindKeyTrial(press.Channel);
        return press.Up && trial && !trial->IsEmpty() &&
               *press.LiftTime <= trial->StartTime + trial->Points.GetAll().back().Time;
    };
    for (const KeyPress& press : Keys.TakeIf(reached))
        LogKey(*FindKeyTrial(press.Channel), press, *press.LiftTime);
}

void ChannelTests::LogKey(CTrackRecord& trial, const KeyPress& press, double lift) {
    // Before its test has started, a trial has no points, and no time at which an event could lie.
    if (trial.IsEmpty())
        return;
    const std::span<const TrackPoint> points = trial.Points.GetAll();
    const double last = trial.StartTime + points.back().Time;
    const double from = std::max(press.PressTime, trial.StartTime);
    if (lift <= trial.StartTime || from > last)
        return;
    const double to = std::clamp(lift, from, last);
    // Start and end are rounded each on its own, so that the stored start plus the stored length is the end to the
    // hundredth; and the end is never past the length that the trial stores, the time from its first point to its last.
    const auto step = [](double seconds) { return std::lround(seconds / kStoredStep); };
    const float length = points.back().Time - points.front().Time;
    long limit = std::lround(length / kStoredStep);
    if (static_cast<float>(limit * kStoredStep) > length)
        --limit;
    const long start = std::min(step(SecondsBetween(trial.StartTime, from)), limit);
    const long end = std::clamp(step(SecondsBetween(trial.StartTime, to)), start, limit);
    const QString& name = Work.CurrentPlatform->GetChannelAt(press.Channel)->EventKeys.Get(press.Key).Name;
    trial.EventLog.Add(EventKind::ManualKey, name, static_cast<float>(start * kStoredStep),
                       static_cast<float>((end - start) * kStoredStep));
    emit EventLogged(trial.GetChannelName(), trial.EventLog.GetAll().back());
}
