#include <condition_variable>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolButton>

#include <gmock/gmock.h>

#include "acquisition/engine/channel_tests.h"
#include "acquisition/engine/trials.h"
#include "acquisition/track_analyze_form.h"
#include "support/notice_recorder.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "support/slow_disk.h"
#include "support/test_workspace.h"
#include "support/widget_driver.h"
#include "video/detector_setup.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using Clock = std::chrono::steady_clock;

constexpr auto kFramePeriod = std::chrono::nanoseconds(1s) / Playback::kCameraRate;
const Clock::time_point kOpened = Clock::time_point(1h);
constexpr int kArenaCount = 4;
/// The frame in which the window's thread waits, and the last frame of the run.
constexpr int kStall = 30, kLast = 150;
constexpr int kNumberBits = 16;

double TimeOf(int frame) {
    return std::chrono::duration<double>(frame * kFramePeriod).count();
}

/// The frame's number is written into its top row, outside every arena.
int NumberOf(const cv::Mat& frame) {
    int number = 0;
    for (int bit = 0; bit < kNumberBits; ++bit)
        number |= (frame.at<cv::Vec3b>(0, bit)[0] > 127) << bit;
    return number;
}

/// Four camera tests on the page, from a camera whose frames carry their number and arrive at its ticks.
class Rig {
public:
    static constexpr int kFirstPoint = 2;  ///< The tests are started after frame 0.

    /// `beforeTests` runs when the camera plays, before the tests are armed.
    explicit Rig(const std::function<void(Rig&)>& beforeTests = {}) {
        CPlatform& platform = Lab.StartExperiment(kArenaCount + 1);
        for (int arena = 0; arena < kArenaCount; ++arena) {
            const cv::Rect area(10 + 320 * (arena % 2), 10 + 240 * (arena / 2), 300, 220);
            CPlatformChannel& channel =
                AddArena(platform, QString("通道%1").arg(arena + 1), area.x, area.y, area.br().x, area.br().y);
            const int middle = area.y + area.height / 2;
            channel.AddZone(RectZone("上", ZoneAttribute::General, area.x, area.y, area.br().x, middle));
            channel.AddZone(RectZone("下", ZoneAttribute::General, area.x, middle, area.br().x, area.br().y));
            channel.LowThreshold = 0;
            channel.HighThreshold = 90;
            Arenas.Animals.push_back({Circling((area.tl() + area.br()) / 2, 70, 5 + arena)});
        }
        platform.VideoSourceType = VideoSource::Camera;
        // With a stored trial of the last animal, which can be deleted while the tests run.
        if (!StartExperiment(Work) ||
            !Work.StoreTrial(Lab.AddTestedTrial(MakeAnimalName("对照组", kArenaCount + 1), 1, "通道1",
                                                RoamingTrack(100, Playback::kCameraRate), Playback::kCameraRate)))
            throw std::runtime_error("cannot start the experiment");
        Work.AnimalDetector = std::make_unique<CBrenquist>();
        ApplyPlatformSettings(*Work.AnimalDetector, platform);

        Page.OnExperimentLoaded();
        Page.findChild<QTimer*>("frameTimer")->blockSignals(true);
        Source.SetClock([this] { return kOpened + Delivered.load() * kFramePeriod; });
        QObject::connect(&Source, &Playback::FrameReady, [this](const cv::Mat& frame) { OnFrame(frame); });
        if (!Work.CameraManager.Open(0))
            throw std::runtime_error("cannot open the camera");
        Page.findChild<QToolButton*>("playButton")->click();

        Deliver(0);
        Source.OnTimer();
        if (beforeTests)
            beforeTests(*this);
        for (int channel = 0; channel < kArenaCount; ++channel) {
            Trials.push_back(&AddTrial(Work.TrackStore, MakeAnimalName("对照组", channel + 1)));
            Tests.StartChannelTest(*Trials.back(), channel, StartMode::Manual, true);
        }
    }

    ~Rig() {
        if (Feed.joinable())
            Feed.join();
    }

    /// The camera's frame of that number arrives, from any thread.
    void Deliver(int number) {
        cv::Mat frame = Arenas.Render(TimeOf(number));
        for (int bit = 0; bit < kNumberBits; ++bit)
            frame.at<cv::Vec3b>(0, bit) = cv::Vec3b::all(number >> bit & 1 ? 255 : 0);
        Camera.Deliver(frame, kOpened + number * kFramePeriod);
        Delivered = number + 1;
    }

    /// Hands out each frame as soon as it arrives, from the next one up to that one.
    void RunInStep(int last = kLast) {
        for (int number = Delivered; number <= last; ++number) {
            Deliver(number);
            Source.OnTimer();
            LetTimerRun(Page, "keyCatchUpTimer");
        }
    }

    /// The camera delivers from its own thread, at its rate, or at once when the page has taken the frame before;
    /// the page takes frames whenever its thread is free.
    void RunFromAThread() {
        Feed = std::thread([this] {
            Clock::time_point last = Clock::now();
            for (int number = Delivered; number <= kLast; ++number) {
                std::unique_lock lock(Progress);
                Taken.wait_until(lock, last + kFramePeriod, [&] { return Processed >= number - 1; });
                lock.unlock();
                last = Clock::now();
                Deliver(number);
            }
        });
        while (Processed < kLast) {
            Source.OnTimer();
            LetTimerRun(Page, "keyCatchUpTimer");
            std::this_thread::sleep_for(1ms);
        }
        Feed.join();
        Page.OnStopPlay();
    }

    /// Runs in the frame of that number, after the page is done with it.
    std::function<void()> AtStall;

private:
    Scene Arenas;
    ScriptedCamera& Camera = *new ScriptedCamera;

public:
    TestWorkspace Lab{std::unique_ptr<CameraDevice>(&Camera)};
    Workspace& Work = *Lab;
    std::vector<CTrackRecord*> Trials;
    /// The numbers of the frames that were handed out, and their times.
    std::vector<int> Seen;
    std::vector<double> SeenTimes;

private:
    void OnFrame(const cv::Mat& frame) {
        Seen.push_back(NumberOf(frame));
        SeenTimes.push_back(Source.GetElapsed());
        if (Seen.back() == kStall && AtStall)
            AtStall();
        const std::lock_guard lock(Progress);
        Processed = Seen.back();
        Taken.notify_all();
    }

public:
    CTrackAnalyzeForm Page{Work};
    Playback& Source = *Page.findChild<Playback*>();
    ChannelTests& Tests = *Page.findChild<ChannelTests*>();

private:
public:
    std::atomic<int> Delivered = 0;  ///< The number of the next frame.

private:
    std::mutex Progress;  ///< Guards `Processed`.
    std::condition_variable Taken;
    int Processed = -1;
    std::thread Feed;
};

/// A trial as the next run of the program reads it.
struct StoredTrial {
    CTrackRecord Record;
    ZoneStatistics Track;
    std::vector<ZoneStatistics> Zones;
};

StoredTrial ReadBack(TestWorkspace& lab, const CTrackRecord& trial) {
    const std::unique_ptr<Workspace> next = lab.OpenBeside();
    CTrackRecord* record = next->TrackStore.FindRecord(trial.TrackName);
    if (!record || !next->TrackStore.LoadPoints(*record))
        throw std::runtime_error("the trial is not stored: " + trial.TrackName.toStdString());
    const CTrackAnalysis& analysis = *next->TrackStore.FindAnalysis(trial.TrackName);
    StoredTrial stored{*record, analysis.GetTrackStatistics(), {}};
    for (int zone = 0; zone < analysis.GetZoneCount(); ++zone)
        stored.Zones.push_back(analysis.GetZoneStatistics(zone));
    return stored;
}

/// The frames that the trial's points came from.
std::vector<int> FramesOf(const StoredTrial& stored, double startTime) {
    std::vector<int> frames;
    for (const TrackPoint& point : stored.Record.Points.GetAll())
        frames.push_back(static_cast<int>(std::lround((point.Time + startTime) / TimeOf(1))));
    return frames;
}

struct Wait {
    const char* Name;
    /// Keeps the window's thread busy at the stall, or does what waits there.
    std::function<void(Rig&, SlowDisk&)> Work;
    bool EndsFirstTest = false;
    std::vector<QString> Notices;  ///< Where "<database>" stands for the database's path.
};

void PrintTo(const Wait& wait, std::ostream* stream) {
    *stream << wait.Name;
}

/// Another program reads the database in one transaction for six seconds, as a backup tool does.
void HoldDatabase(Rig& rig, std::thread& reader) {
    auto other = std::make_unique<CDbConnection>(rig.Lab.Folder.DatabasePath, rig.Lab.Folder.Password);
    other->Execute("BEGIN; SELECT count(*) FROM TrackRecord");
    reader = std::thread([other = std::move(other)] {
        std::this_thread::sleep_for(6s);
        other->Execute("COMMIT");
    });
}

/// The program that reads the database, until it lets go.
std::thread HeldReader;

class WindowThreadWaits : public testing::TestWithParam<Wait> {
protected:
    SlowDisk Disk;  ///< Before any database is opened.
    NoticeRecorder Notices;
};

TEST_P(WindowThreadWaits, WhileCameraTestsRunAndNoneOfThemLosesAFrame) {
    const Wait& wait = GetParam();
    std::vector<StoredTrial> expected;
    {
        Rig undisturbed;
        undisturbed.RunInStep();
        undisturbed.Page.OnStopPlay();
        for (const CTrackRecord* trial : undisturbed.Trials)
            expected.push_back(ReadBack(undisturbed.Lab, *trial));
        ASSERT_THAT(Notices.Take(), IsEmpty());
    }

    Rig rig;
    Clock::duration stall{};
    rig.AtStall = [&] {
        const Clock::time_point begun = Clock::now();
        wait.Work(rig, Disk);
        stall = Clock::now() - begun;
    };
    rig.RunFromAThread();
    if (HeldReader.joinable())
        HeldReader.join();

    // The wait was long enough for the page to lose frames if it took only the camera's newest.
    EXPECT_GT(stall, 8 * kFramePeriod);
    std::vector<int> all(kLast + 1);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(rig.Seen, all);
    for (int frame = 0; frame <= kLast; ++frame)
        ASSERT_EQ(rig.SeenTimes[frame], TimeOf(frame)) << frame;
    std::vector<QString> told = wait.Notices;
    for (QString& notice : told)
        notice.replace("<database>", rig.Lab.Folder.DatabasePath);
    EXPECT_THAT(Notices.Take(), testing::ElementsAreArray(told));

    for (int channel = wait.EndsFirstTest ? 1 : 0; channel < kArenaCount; ++channel) {
        SCOPED_TRACE(channel);
        const CTrackRecord& trial = *rig.Trials[channel];
        const StoredTrial actual = ReadBack(rig.Lab, trial);
        std::vector<int> frames(kLast + 1 - Rig::kFirstPoint);
        std::iota(frames.begin(), frames.end(), Rig::kFirstPoint);
        EXPECT_EQ(FramesOf(actual, trial.StartTime), frames);
        EXPECT_EQ(actual.Record.Points, expected[channel].Record.Points);
        EXPECT_EQ(actual.Track, expected[channel].Track);
        EXPECT_EQ(actual.Zones, expected[channel].Zones);
    }
}

void WithSlowDisk(SlowDisk& disk, const std::function<void()>& work) {
    disk.SetSyncDelay(500ms);
    work();
    disk.SetSyncDelay({});
}

INSTANTIATE_TEST_SUITE_P(
    CameraBacklog, WindowThreadWaits,
    testing::Values(Wait{"a_test_ends_while_another_program_reads_the_database",
                         [](Rig& rig, SlowDisk&) {
                             HoldDatabase(rig, HeldReader);
                             rig.Tests.EndChannelTest(0);
                         },
                         true,
                         {"保存轨迹数据异常:数据库文件<database>正被另一个程序使用;请关闭那个程序后再试",
                          "轨迹事件:对照组-动物 1-1 未能保存,数据仍然保留,请在退出前保存实验以重试!"}},
                    Wait{"a_test_ends_on_a_slow_disk",
                         [](Rig& rig, SlowDisk& disk) { WithSlowDisk(disk, [&] { rig.Tests.EndChannelTest(0); }); },
                         true},
                    Wait{"a_trial_is_deleted",
                         [](Rig& rig, SlowDisk& disk) {
                             WithSlowDisk(disk, [&] { ASSERT_TRUE(rig.Work.DeleteTrialResult("对照组-动物 5-1")); });
                         }},
                    Wait{"the_experiment_is_saved",
                         [](Rig& rig, SlowDisk& disk) {
                             WithSlowDisk(disk, [&] {
                                 ASSERT_TRUE(rig.Work.SaveExperiment(rig.Work.GetDefaultExperimentPath()));
                             });
                         }},
                    Wait{"a_letter_of_the_description_is_typed",
                         [](Rig& rig, SlowDisk& disk) {
                             WithSlowDisk(disk, [&] {
                                 rig.Work.CurrentExperiment->SetDescription("旷场实验 a");
                                 ASSERT_TRUE(rig.Work.CurrentExperiment->SaveDescription());
                             });
                         }}),
    [](const testing::TestParamInfo<Wait>& run) { return std::string(run.param.Name); });

struct Hole {
    const char* Name;
    bool CameraSilent;  ///< Else the page's thread holds up twelve seconds of frames.
    int Lost = 0;       ///< Frames in a row that a silent camera does not send.
};

void PrintTo(const Hole& hole, std::ostream* stream) {
    *stream << hole.Name;
}

class FramesAreLost : public testing::TestWithParam<Hole> {
protected:
    NoticeRecorder Notices;
};

TEST_P(FramesAreLost, AndTheOperatorIsToldWhichTestsHaveTheHoleWhereItIs) {
    const Hole& hole = GetParam();
    Rig rig;
    rig.RunInStep(kStall);
    if (hole.CameraSilent) {
        rig.Delivered = kStall + 1 + hole.Lost;
    } else {
        // Twelve seconds of frames arrive while the page's thread waits.
        for (int number = kStall + 1; number <= kStall + 12 * Playback::kCameraRate; ++number)
            rig.Deliver(number);
    }
    rig.RunInStep(rig.Delivered + 2 * Playback::kCameraRate);
    rig.Page.OnStopPlay();

    ASSERT_EQ(Notices.Notices.size(), 1);
    const QString text = Notices.Notices.front().Text;
    EXPECT_EQ(Notices.Notices.front().Caption, "画面缺失");
    const QRegularExpressionMatch length = QRegularExpression("有 ([0-9.]+) 秒的摄像机画面缺失").match(text);
    ASSERT_TRUE(length.hasMatch()) << text.toStdString();
    // What passes the backlog is lost; a silent camera loses what it does not send.
    const double lost = hole.CameraSilent ? TimeOf(hole.Lost + 1)
                                          : 12 - std::chrono::duration<double>(FrameQueue::kLongestBacklog).count();
    EXPECT_NEAR(length.captured(1).toDouble(), lost, 2 * TimeOf(1));
    const QRegularExpression line("\n通道(\\d)\\(([^)]+)\\):测试第 ([0-9.]+) 秒至第 ([0-9.]+) 秒之间");
    int tests = 0;
    for (const QRegularExpressionMatch& match : line.globalMatch(text)) {
        const CTrackRecord& trial = *rig.Trials[match.captured(1).toInt() - 1];
        SCOPED_TRACE(trial.TrackName.toStdString());
        EXPECT_EQ(match.captured(2), trial.TrackName);
        const StoredTrial stored = ReadBack(rig.Lab, trial);
        const std::span<const TrackPoint> points = stored.Record.Points.GetAll();
        std::vector<std::pair<double, double>> gaps;
        for (std::size_t i = 1; i < points.size(); ++i)
            if (points[i].Time - points[i - 1].Time > 1.5 * TimeOf(1))
                gaps.emplace_back(points[i - 1].Time, points[i].Time);
        ASSERT_EQ(gaps.size(), 1);
        EXPECT_NEAR(gaps[0].first, match.captured(3).toDouble(), 0.005);
        EXPECT_NEAR(gaps[0].second, match.captured(4).toDouble(), 0.005);
        EXPECT_NEAR(gaps[0].second - gaps[0].first, length.captured(1).toDouble(), 0.005);
        ++tests;
    }
    EXPECT_EQ(tests, kArenaCount);
}

INSTANTIATE_TEST_SUITE_P(CameraBacklog, FramesAreLost,
                         testing::Values(Hole{"past_the_backlog", false},
                                         Hole{"while_the_camera_is_silent", true, Playback::kCameraRate}),
                         [](const testing::TestParamInfo<Hole>& run) { return std::string(run.param.Name); });

/// A manual key of the first arena, and the camera's frames at the arrival of which it goes down and comes up.
struct HeldKey {
    char Letter;
    int Down, Up;
    /// The frames at which its event starts and ends, kTrialEnd for the trial's last point; none without an event.
    std::optional<std::pair<int, int>> Event;
    /// It is typed into a field, or used with Ctrl.
    enum class Use { Behaviour, Field, Command } Via = Use::Behaviour;
};
constexpr int kTrialEnd = -1;
/// Before the tests are armed.
constexpr int kBeforeArming = -1;

/// When the window's thread is back from the wait: Qt's glib event loop hands out the frame timer's tick, with every
/// frame of the wait, before the input that waited; its other loop, the input first.
enum class Delivery { FramesFirst, KeysFirst };

struct KeysInAWait {
    const char* Name;
    int EndTime;  ///< Of the tests, in whole seconds.
    Delivery Order;
    std::vector<HeldKey> Keys;
    /// From the arrival of that frame on, the window system's clock is this much behind.
    std::pair<int, std::chrono::seconds> ClockSetBack{kLast + 1, 0s};
};

void PrintTo(const KeysInAWait& run, std::ostream* stream) {
    *stream << run.Name;
}

class KeysWhileTheWindowThreadWaits : public testing::TestWithParam<KeysInAWait> {
protected:
    NoticeRecorder Notices;
};

TEST_P(KeysWhileTheWindowThreadWaits, KeepTheirOwnTimes) {
    /// The camera's frame that has arrived when the window's thread comes back from its wait in frame kStall.
    constexpr int kResume = 63;
    /// The window system's clock counts milliseconds.
    constexpr double kStampStep = 0.001;
    /// Event times are stored to the hundredth: a start is off by half of one at most, a length by one.
    constexpr double kStoredStart = 0.005 + kStampStep, kStoredLength = 0.01 + kStampStep;
    const KeysInAWait& run = GetParam();

    struct Stroke {
        int Frame;
        QEvent::Type Type;
        HeldKey Key;
    };
    std::vector<Stroke> strokes;
    for (const HeldKey& key : run.Keys)
        strokes.insert(strokes.end(), {{key.Down, QEvent::KeyPress, key}, {key.Up, QEvent::KeyRelease, key}});
    std::ranges::stable_sort(strokes, {}, &Stroke::Frame);
    const auto stampOf = [&](int frame) {
        const Clock::duration setBack = frame >= run.ClockSetBack.first ? Clock::duration(run.ClockSetBack.second) : 0s;
        return static_cast<quint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        (kOpened + std::max(frame, 0) * kFramePeriod - setBack).time_since_epoch())
                                        .count());
    };
    std::size_t sent = 0;
    QLineEdit* field = nullptr;
    // The window's thread gets the keys that have been used by the arrival of that frame, each with its own time: the
    // arrival time of the frame at which it was used.
    const auto sendUpTo = [&](QWidget& page, int frame) {
        for (; sent < strokes.size() && strokes[sent].Frame <= frame; ++sent) {
            const Stroke& stroke = strokes[sent];
            const char letter = stroke.Key.Letter;
            const bool command = stroke.Key.Via == HeldKey::Use::Command;
            QKeyEvent event(stroke.Type, Qt::Key_A + (letter - 'A'), command ? Qt::ControlModifier : Qt::NoModifier,
                            command ? QString() : QString(QChar(letter).toLower()));
            event.setTimestamp(stampOf(stroke.Frame));
            QCoreApplication::sendEvent(stroke.Key.Via == HeldKey::Use::Field ? static_cast<QWidget*>(field) : &page,
                                        &event);
        }
    };

    Rig rig([&](Rig& armed) {
        armed.Work.CurrentPlatform->EndDelay = run.EndTime;
        for (const HeldKey& key : run.Keys)
            armed.Work.CurrentPlatform->GetChannelAt(0)->EventKeys.Set(true, key.Letter, QString("行为") + key.Letter,
                                                                       {});
        field = new QLineEdit(&armed.Page);
        ShowWindow(armed.Page);
        sendUpTo(armed.Page, kBeforeArming);
        // The tests are started with the mouse, now.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent click(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            click.setTimestamp(stampOf(armed.Delivered));
            QCoreApplication::sendEvent(&armed.Page, &click);
        }
    });
    rig.AtStall = [&] {
        for (int number = kStall + 1; number <= kResume; ++number)
            rig.Deliver(number);
        if (run.Order == Delivery::KeysFirst)
            sendUpTo(rig.Page, kResume);
    };
    while (rig.Delivered <= kLast) {
        const int number = rig.Delivered;
        if (number == kResume + 1 && run.Order == Delivery::FramesFirst) {
            rig.Source.OnTimer();
            sendUpTo(rig.Page, kResume);
            LetTimerRun(rig.Page, "keyCatchUpTimer");
        }
        sendUpTo(rig.Page, number);
        rig.Deliver(number);
        rig.Source.OnTimer();
        LetTimerRun(rig.Page, "keyCatchUpTimer");
    }
    rig.Page.OnStopPlay();
    EXPECT_THAT(Notices.Take(), IsEmpty());

    const CTrackRecord& trial = *rig.Trials[0];
    const std::unique_ptr<Workspace> next = rig.Lab.OpenBeside();
    CTrackRecord& stored = *next->TrackStore.FindRecord(trial.TrackName);
    ASSERT_TRUE(next->TrackStore.LoadEvents(stored));
    std::map<QString, std::pair<float, float>> events;
    for (const EventLogEntry& event : stored.EventLog.GetAll())
        if (event.EventType == EventKind::ManualKey) {
            EXPECT_TRUE(events.try_emplace(event.Name, event.Start, event.Duration).second) << event.Name.toStdString();
        }
    const double start = TimeOf(Rig::kFirstPoint);
    for (const HeldKey& key : run.Keys) {
        SCOPED_TRACE(key.Letter);
        const auto found = events.find(QString("行为") + key.Letter);
        ASSERT_EQ(found != events.end(), key.Event.has_value());
        if (!key.Event)
            continue;
        const double from = TimeOf(key.Event->first) - start;
        const double to = key.Event->second == kTrialEnd ? stored.TrackDuration : TimeOf(key.Event->second) - start;
        EXPECT_NEAR(found->second.first, from, kStoredStart);
        EXPECT_NEAR(found->second.second, to - from, kStoredLength);
        EXPECT_LE(found->second.first + found->second.second, stored.TrackDuration + 1e-5);
    }
}

// The window's thread waits from frame 30 (2.0 s) to frame 63 (4.2 s); the tests start at frame 2.
const std::vector<HeldKey> kAroundTheWait{{'E', 5, 15, {{5, 15}}},
                                          {'B', 22, 45, {{22, 45}}},
                                          {'D', 20, 80, {{20, 80}}},
                                          {'A', 34, 49, {{34, 49}}},
                                          {'C', 40, 70, {{40, 70}}},
                                          {'F', 70, 90, {{70, 90}}},
                                          // Held to the stop: 0.47 s plus 9.40 s, in a trial of 9.867 s.
                                          {'G', 9, kLast + 1, {{9, kTrialEnd}}}};
// The tests reach their end time at 3.13 s, in frame 47.
const std::vector<HeldKey> kAcrossTheEndTime{{'A', 40, 70, {{40, kTrialEnd}}},
                                             {'B', 50, 55, std::nullopt},
                                             {'C', 20, 70, {{20, kTrialEnd}}},
                                             {'D', 35, 45, {{35, 45}}},
                                             {'E', 25, 40, {{25, 40}}}};

INSTANTIATE_TEST_SUITE_P(
    CameraBacklog, KeysWhileTheWindowThreadWaits,
    testing::Values(
        KeysInAWait{"around_the_wait_keys_first", 600, Delivery::KeysFirst, kAroundTheWait},
        KeysInAWait{"around_the_wait_frames_first", 600, Delivery::FramesFirst, kAroundTheWait},
        KeysInAWait{"across_the_end_time_keys_first", 3, Delivery::KeysFirst, kAcrossTheEndTime},
        KeysInAWait{"across_the_end_time_frames_first", 3, Delivery::FramesFirst, kAcrossTheEndTime},
        // Only the mouse has shown the window system's clock before.
        KeysInAWait{"first_keys_of_the_run",
                    600,
                    Delivery::FramesFirst,
                    {{'A', 34, 49, {{34, 49}}}, {'C', 40, 70, {{40, 70}}}}},
        KeysInAWait{"typed_into_a_field_or_with_ctrl_across_the_start",
                    600,
                    Delivery::FramesFirst,
                    {{'F', kBeforeArming, 40, std::nullopt, HeldKey::Use::Field},
                     {'G', kBeforeArming, 40, std::nullopt, HeldKey::Use::Command},
                     {'H', kBeforeArming, 40, {{Rig::kFirstPoint, 40}}}}},
        KeysInAWait{
            "after_the_clock_is_set_back",
            600,
            Delivery::FramesFirst,
            {{'K', 3, 6, {{3, 6}}}, {'A', 20, 25, {{20, 25}}}, {'B', 35, 50, {{35, 50}}}, {'C', 55, 75, {{55, 75}}}},
            {10, 60s}}),
    [](const testing::TestParamInfo<KeysInAWait>& run) { return std::string(run.param.Name); });

/// What the window's thread gets to after the tick in which the tests are due, before the catch-up timer.
struct AfterTheDueTick {
    const char* Name;
    std::function<void(Rig&)> Work;
    std::vector<QString> Notices;
};

void PrintTo(const AfterTheDueTick& next, std::ostream* stream) {
    *stream << next.Name;
}

class ADueTest : public testing::TestWithParam<AfterTheDueTick> {
protected:
    NoticeRecorder Notices;
};

TEST_P(ADueTest, TakesTheKeysUsedBeforeItsEndWhateverComesNext) {
    // The tests end at 3.13 s, with frame 47.
    constexpr int kDue = 47;
    Rig rig([](Rig& armed) {
        armed.Work.CurrentPlatform->EndDelay = 3;
        for (const char key : {'A', 'B'})
            armed.Work.CurrentPlatform->GetChannelAt(0)->EventKeys.Set(true, key, QString("行为") + key, {});
        ShowWindow(armed.Page);
    });
    const auto send = [&](QEvent::Type type, char letter, int frame) {
        QKeyEvent event(type, Qt::Key_A + (letter - 'A'), Qt::NoModifier, QString(QChar(letter).toLower()));
        event.setTimestamp(
            std::chrono::duration_cast<std::chrono::milliseconds>((kOpened + frame * kFramePeriod).time_since_epoch())
                .count());
        QCoreApplication::sendEvent(&rig.Page, &event);
    };
    // As soon as it is used, by the arrival of frame 40.
    rig.RunInStep(39);
    send(QEvent::KeyPress, 'A', 40);
    // The frames of a wait, then the keys that were used in it.
    for (int number = 40; number <= kDue; ++number)
        rig.Deliver(number);
    rig.Source.OnTimer();
    send(QEvent::KeyPress, 'B', 44);
    send(QEvent::KeyRelease, 'A', 45);
    send(QEvent::KeyRelease, 'B', 46);
    GetParam().Work(rig);
    if (rig.Source.IsPlaying())
        rig.Page.OnStopPlay();
    EXPECT_THAT(Notices.Take(), testing::ElementsAreArray(GetParam().Notices));

    const CTrackRecord& trial = *rig.Trials[0];
    EXPECT_EQ(FramesOf(ReadBack(rig.Lab, trial), trial.StartTime).back(), kDue);
    const std::unique_ptr<Workspace> next = rig.Lab.OpenBeside();
    CTrackRecord& stored = *next->TrackStore.FindRecord(trial.TrackName);
    ASSERT_TRUE(next->TrackStore.LoadEvents(stored));
    std::map<QString, std::pair<float, float>> events;
    for (const EventLogEntry& event : stored.EventLog.GetAll())
        if (event.EventType == EventKind::ManualKey)
            events.try_emplace(event.Name, event.Start, event.Duration);
    const double start = TimeOf(Rig::kFirstPoint);
    ASSERT_EQ(events.size(), 2);
    for (const auto& [name, from, to] : {std::tuple("行为A", 40, 45), std::tuple("行为B", 44, 46)}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(events.contains(name));
        EXPECT_NEAR(events.at(name).first, TimeOf(from) - start, 0.006);
        EXPECT_NEAR(events.at(name).second, TimeOf(to) - TimeOf(from), 0.011);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CameraBacklog, ADueTest,
    testing::Values(AfterTheDueTick{"the_catch_up_timer", [](Rig& rig) { LetTimerRun(rig.Page, "keyCatchUpTimer"); }},
                    AfterTheDueTick{"more_frames_of_the_wait",
                                    [](Rig& rig) {
                                        rig.Deliver(rig.Delivered);
                                        rig.Source.OnTimer();
                                        LetTimerRun(rig.Page, "keyCatchUpTimer");
                                    }},
                    AfterTheDueTick{"a_stop", [](Rig& rig) { rig.Page.OnStopPlay(); }},
                    AfterTheDueTick{"the_ending_after_a_failure",
                                    [](Rig& rig) {
                                        std::vector<EndedTest> ended;
                                        rig.Page.StopPlay(ended, Recount::FromPoints);
                                        ASSERT_EQ(ended.size(), kArenaCount);
                                        for (const EndedTest& test : ended)
                                            EXPECT_EQ(test.End, TestEnd::Stored) << test.TrialName.toStdString();
                                    }},
                    AfterTheDueTick{"a_start_on_the_same_channel",
                                    [](Rig& rig) {
                                        CTrackRecord& next =
                                            AddTrial(rig.Work.TrackStore, MakeAnimalName("对照组", 1), 2);
                                        rig.Tests.StartChannelTest(next, 0, StartMode::Manual, false);
                                        EXPECT_TRUE(rig.Tests.IsRunning(next));
                                    },
                                    // The new test is stopped before it has started.
                                    {"该通道下动物轨迹数据为空, 请重做实验!"}}),
    [](const testing::TestParamInfo<AfterTheDueTick>& run) { return std::string(run.param.Name); });

}  // namespace
