/*
 * Runs whole trials through the acquisition page and checks what ends up in the store, the trial
 * tree, the behaviour list and the status panel. A test sets the delays it needs, adds trials,
 * starts a file or camera source and only then starts the trials on their channels. RunUntil
 * carries the source to a given second, so the times in the expectations follow from the frame
 * times. Once a trial has ended, ReadBack fetches its record and analysis for comparison with the
 * simulated animals' known paths. Later tests replay recordings in a dialog or damage them, so
 * they first need a finished camera trial.
 */
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QtEndian>

#include "acquisition/engine/channel_tests.h"
#include "acquisition/page/behaviour_list.h"
#include "acquisition_fixture.h"
#include "video/avi_length.h"
#include "video/tembrol.h"
#include "workspace/user_recordings.h"

namespace {

// EndTime, Trigger and EndOfFile come about by themselves while the source runs on; for Operator,
// LostCamera and Quit the test has to act at a chosen moment.
enum class Ending { EndTime, Trigger, Operator, EndOfFile, LostCamera, Quit };

// GoogleTest finds this overload by the argument's type and uses it to print the parameter of a
// test. The names are indexed by the enumerator's value, so they must stay in the order of the
// enum.
void PrintTo(Ending ending, std::ostream* stream) {
    const char* const names[] = {"EndTime", "Trigger", "Operator", "EndOfFile", "LostCamera", "Quit"};
    *stream << names[static_cast<int>(ending)];
}

class TestEnding : public Acquisition, public testing::WithParamInterface<Ending> {};

TEST_P(TestEnding, StoresTheIndicesOfTheKnownPath) {
    constexpr double kCrossing = 2.76;  // Into the lower zone, in seconds since the start.
    const Ending ending = GetParam();
    // With 600 seconds the end time lies far beyond every source used here, so only the ending
    // under test can stop the trial.
    Platform().EndDelay = ending == Ending::EndTime ? 4 : 600;
    if (ending == Ending::Trigger)
        Platform().Trigger = CEventOption{"到达", "下", 1};
    CTrackRecord& trial = AddTrial(1);
    const bool camera = ending == Ending::LostCamera;
    // The 4.1 s file runs out at about the length the other endings give, so one expected duration
    // of 4 s serves them all except the trigger.
    camera ? PlayCamera() : PlayFile(ending == Ending::EndOfFile ? 4.1 : 5);
    Start(trial, "左");
    EXPECT_EQ(StateOf(trial), TrackItemState::UnderTest);
    EXPECT_TRUE(Work.AnalysisRunning);

    // Endings that come by themselves get time to pass, up to 4.8 s; the others stop at 4.1 s,
    // where the branches below bring the ending about.
    RunUntil(ending == Ending::EndTime || ending == Ending::Trigger || ending == Ending::EndOfFile ? 4.8 : 4.1);
    if (ending == Ending::Operator) {
        StopTest("左");
        EXPECT_THAT(Notices.Take(), ElementsAre("左 是否停止测试并分析轨迹数据?"));
    } else if (ending == Ending::Quit) {
        Page.OnStopPlay();
    } else if (camera) {
        Camera.Broken = true;
        // Breaking the camera ends nothing by itself in this test: the source has to run on for a
        // moment so that the loss is met.
        RunUntil(4.2);
    }
    // Only a source that gives out stops a trial early without anyone asking for it, so only these
    // two endings must tell the operator, in a single notice that names the channel and the trial.
    if (ending == Ending::EndOfFile || camera) {
        const QStringList notices = Notices.Take();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains("未到结束时间(600 秒)")) << notices[0];
        EXPECT_TRUE(notices[0].contains(QString("\n左 %1: ").arg(trial.TrackName))) << notices[0];
    }

    EXPECT_EQ(StateOf(trial), TrackItemState::Tested);
    EXPECT_FALSE(Work.AnalysisRunning);
    // One change of results means that the trial was ended and stored once, whichever way the end
    // came.
    EXPECT_EQ(ResultChanges, 1);
    const StoredTrial stored = ReadBack(trial);
    const ZoneStatistics& whole = stored.Analysis.GetTrackStatistics();
    // The trigger ends the trial one second after the animal enters the lower zone: 2.76 + 1 =
    // 3.76 s. All other endings give about 4 s.
    EXPECT_NEAR(whole.Duration, ending == Ending::Trigger ? kCrossing + 1 : 4, 0.1);
    EXPECT_NEAR(whole.Distance, kLeftSpeed * whole.Duration, 4);
    EXPECT_EQ(stored.Analysis.GetStatisticsByName("下")->Visits, 1);
    // The animal stays in the lower zone once it has entered, so its time there is the rest of the
    // trial: 4 - 2.76 = 1.24 s, or 1 s with the trigger.
    EXPECT_NEAR(stored.Analysis.GetStatisticsByName("下")->Duration, whole.Duration - kCrossing, 0.15);
    // Both the first and the last moment carry a point, hence the one added: 4 s from the camera
    // at 15 points a second give 61.
    EXPECT_EQ(stored.Record.Points.GetCount(), qRound(whole.Duration * (camera ? 15 : kFileRate)) + 1);
    EXPECT_EQ(stored.Record.GetChannelName(), "左");
    EXPECT_EQ(stored.Record.VideoSourceType, camera ? VideoSource::Camera : VideoSource::File);
    EXPECT_EQ(QFile::exists(stored.Record.VideoRecordFileName), camera);
    ExpectRefreshChangesNothing(Platform(), stored);
}

INSTANTIATE_TEST_SUITE_P(Acquisition, TestEnding,
                         testing::Values(Ending::EndTime, Ending::Trigger, Ending::Operator, Ending::EndOfFile,
                                         Ending::LostCamera, Ending::Quit));

TEST_F(Acquisition, AFileThatEndsBeforeTheEndTimeNamesEveryTestItCutShort) {
    // The end time of 4 s splits the three trials: the first starts with the file and reaches it,
    // while those started at 2 s and 4.5 s are overtaken by the end of the 5 s file.
    Platform().EndDelay = 4;
    CTrackRecord& whole = AddTrial(1);
    CTrackRecord& late = AddTrial(1);
    CTrackRecord& cut = AddTrial(2);
    PlayFile(5);
    Start(whole, "左");
    RunUntil(2);
    Start(cut, "右");
    RunUntil(4.5);
    EXPECT_EQ(StateOf(whole), TrackItemState::Tested);
    Start(late, "左");
    RunUntil(6);

    for (const CTrackRecord* trial : {&whole, &late, &cut})
        EXPECT_EQ(StateOf(*trial), TrackItemState::Tested) << trial->TrackName;
    // The trial that ran its full time must not be named. The left channel's line comes first
    // although its trial started after the right one, and the durations are those stored, with two
    // decimals.
    const QString expected = QString(
                                 "视频源已结束,以下测试未到结束时间(4 秒)就已停止,结果只含已测试的部分:\n"
                                 "左 %1: %2 秒\n右 %3: %4 秒")
                                 .arg(late.TrackName, QString::number(ReadBack(late).Record.TrackDuration, 'f', 2),
                                      cut.TrackName, QString::number(ReadBack(cut).Record.TrackDuration, 'f', 2));
    EXPECT_THAT(Notices.Take(), ElementsAre(expected));
    // Up to the file's last frame, 4.96 s into it.
    EXPECT_NEAR(ReadBack(cut).Record.TrackDuration, 2.96, 0.1);
    // Started at 4.5 s, this trial has only the frames up to 4.96 s, which leaves 0.46 s.
    EXPECT_NEAR(ReadBack(late).Record.TrackDuration, 0.46, 0.1);
}

// The first run on the left channel is the reference. The same file is then played again with the
// right arena being stopped, restarted, deleted and saved around it, and the second left trial
// must match the first exactly.
TEST_F(Acquisition, NothingThatHappensInOneArenaTouchesTheOther) {
    CTrackRecord& alone = AddTrial(1);
    CTrackRecord& disturbed = AddTrial(1);
    CTrackRecord& other = AddTrial(2);
    PlayFile(6);
    Start(alone, "左");
    RunUntil(7);

    Click(Page, "playButton");
    Start(disturbed, "左");
    Start(other, "右");
    // Stopped before a single frame has been played, the trial has no points. It is refused with a
    // notice and its item goes back to plain, so it can be started again below.
    StopTest("右");
    EXPECT_THAT(Notices.Take(), Contains("该通道下动物轨迹数据为空, 请重做实验!"));
    EXPECT_EQ(StateOf(other), TrackItemState::Plain);
    Start(other, "右");
    RunUntil(3.5);
    StopTest("右");
    for (const CTrackRecord* shown : {&alone, &other})
        ClickTreeItem(Tree, {shown->TrackName});
    RunUntil(4);
    // Deleting a finished track, rebuilding the tree and saving the experiment all happen while
    // the left trial is still running; its item must keep its state through each of them.
    ChooseForItem(other.TrackName, "删除轨迹");
    Page.OnRefillTrackTree(ExperimentInfo::Groups);
    EXPECT_EQ(StateOf(disturbed), TrackItemState::UnderTest);
    EXPECT_EQ(StateOf(other), TrackItemState::Plain);
    Work.SaveExperiment(Work.GetDefaultExperimentPath());
    RunUntil(7);
    Notices.Take();

    const StoredTrial expected = ReadBack(alone), actual = ReadBack(disturbed);
    EXPECT_EQ(expected.Record.Points.GetCount(), 6 * kFileRate - 1);
    // Two empty logs would also compare equal, so the reference has to hold events for the
    // comparison below to prove anything.
    EXPECT_GT(expected.Record.EventLog.GetCount(), 0);
    // The points are compared without tolerance: both runs saw the same frames, so any difference
    // at all comes from the other arena.
    EXPECT_EQ(actual.Record.Points, expected.Record.Points);
    EXPECT_EQ(actual.Record.EventLog, expected.Record.EventLog);
    EXPECT_EQ(actual.Analysis.GetTrackStatistics(), expected.Analysis.GetTrackStatistics());
}

TEST_F(Acquisition, AnAutomaticTestStartsAndEndsWithoutItsAnimal) {
    Platform().TestMethod = StartMode::Automatic;
    Platform().StartDelay = 1;
    Platform().EndDelay = 2;
    for (const ChannelHandle& channel : Platform().GetChannels()) {
        channel->AddZone(RectZone("起点", ZoneAttribute::Start, 20, 20, 40, 40));
        channel->AddZone(RectZone("终点", ZoneAttribute::End, 50, 20, 70, 40));
    }
    // The old path is captured as a copy of its own. Calling it through Arenas inside the lambda
    // would call the lambda itself, without end. An empty result takes the animal out of the
    // picture: around the start of the test and again before its end.
    Arenas.Animals[0].Path = [walk = Arenas.Animals[0].Path](double seconds) {
        return (seconds > 0.99 && seconds < 1.39) || seconds > 2.41 ? std::nullopt : walk(seconds);
    };
    CTrackRecord& trial = AddTrial(1);
    PlayFile(4);
    Start(trial, "左", "自动开始测试");
    RunUntil(2.9);
    // The delay of 1 s counts from the frame at 0.04 s, so the test starts at 1.04 s even though
    // the animal is hidden from 0.99 s to 1.39 s. At 2.9 s it is hidden again, so there is no
    // position to show.
    EXPECT_EQ(Text("startValue"), "1.04");
    EXPECT_EQ(Text("xValue"), "");
    RunUntil(3.2);

    const StoredTrial stored = ReadBack(trial);
    // The first frame with the animal back is the one at 1.40 s, and 1.40 - 1.04 = 0.36 s. Point
    // times count from the start of the test, not from the first sighting.
    EXPECT_NEAR(stored.Record.Points.GetAll().front().Time, 0.36, 0.001);
    // The duration spans the points, not the test: from 1.40 s to the last sighting at 2.40 s,
    // although the end time came only at 3.04 s.
    EXPECT_NEAR(stored.Record.TrackDuration, 1, 0.001);
}

TEST_F(Acquisition, ManualEventsAreTimedFromTheStartOfTheirTrial) {
    const auto send = [&](QEvent::Type type, Qt::Key key, bool repeated = false) {
        QKeyEvent event(type, key, {}, QChar(key).toLower(), repeated);
        // A key event built by hand carries no time of its own. Manual events are timed by this
        // stamp, so it has to come from the same clock as the frames.
        event.setTimestamp(EventTime());
        QCoreApplication::sendEvent(Page.focusWidget(), &event);
    };
    const auto hold = [&](Qt::Key key, double from, double to) {
        RunUntil(from);
        send(QEvent::KeyPress, key);
        RunUntil(to - 0.1);
        // Shortly before the real release, the key repeats twice as release and press, once
        // unmarked and once marked as a repeat. Neither pair may split the event in two.
        for (const bool marked : {false, true}) {
            send(QEvent::KeyRelease, key, marked);
            send(QEvent::KeyPress, key, marked);
        }
        RunUntil(to);
        send(QEvent::KeyRelease, key);
    };
    Platform().StartDelay = 1;
    CTrackRecord& trial = AddTrial(1);
    PlayFile(6);
    RunUntil(0.6);
    Start(trial, "左");
    ShowWindow(Page);

    // Of the four holds only two may leave a row. With the start at 1.64 s, the second one counts
    // from 0 and lasts 2.0 - 1.64 = 0.36 s; the fourth starts at 2.2 - 1.64 = 0.56 s and lasts 1.4
    // s.
    hold(Qt::Key_A, 0.8, 1.2);  // Over before the start, which comes at 1.64 s.
    hold(Qt::Key_A, 1.4, 2.0);  // Pressed before the start: it counts from there.
    hold(Qt::Key_B, 2.0, 2.2);  // The other channel's key.
    hold(Qt::Key_A, 2.2, 3.6);  // Across the entry into the lower zone.
    auto& list = Find<CMyList>(Page, "behaviourList");
    RunUntil(3.7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.rowCount() == 3; }));
    EXPECT_THAT(RowOf(list, 0), ElementsAre("左", "手动记录行为", "0.000", "理毛", "0.360"));
    // Rows stand in the order in which the events began. This key was still down when the animal
    // entered the lower zone, yet its row stays above the entry and receives its duration there.
    EXPECT_THAT(RowOf(list, 1), ElementsAre("左", "手动记录行为", "0.560", "理毛", "1.400"));
    EXPECT_THAT(RowOf(list, 2), ElementsAre("左", "区域行为", testing::_, "进入区域:下", ""));

    QLineEdit field(&Page);
    field.show();
    field.setFocus();
    hold(Qt::Key_A, 3.7, 4.0);
    // One press and two repeats type three letters. While a text field has the focus, keys belong
    // to it, so this hold must be missing from the stored events below.
    EXPECT_EQ(field.text(), "aaa");
    // An input method would keep the letters from the page.
    for (const char* name : {"trialTree", "channelCombo", "behaviourList"}) {
        Find(Page, name).setFocus();
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(Page.focusWidget(), &query);
        EXPECT_FALSE(query.value(Qt::ImEnabled).toBool()) << name;
    }

    hold(Qt::Key_A, 4.2, 4.4);  // Again at once, and down to the end.
    RunUntil(4.44);
    send(QEvent::KeyPress, Qt::Key_A);
    RunUntil(5);
    Page.OnStopPlay();
    // The release comes after the trial has ended and must not lengthen the event: it stays at
    // 4.96 - 4.44 = 0.52 s.
    send(QEvent::KeyRelease, Qt::Key_A);

    std::vector<float> times;
    const StoredTrial stored = ReadBack(trial);
    for (const EventLogEntry& event : stored.Record.EventLog.GetAll())
        if (event.EventType == EventKind::ManualKey)
            times.insert(times.end(), {event.Start, event.Duration});
    // The last ends with the trial, at its last point: the file's frame of 4.96 s.
    EXPECT_THAT(times,
                testing::Pointwise(testing::FloatNear(0.01f), {0.0f, 0.36f, 0.56f, 1.4f, 2.56f, 0.2f, 2.8f, 0.52f}));
}

TEST_F(Acquisition, AKeyHeldDownBeforeItsTestStartsCountsOnceFromTheStart) {
    const auto send = [&](QEvent::Type type, bool repeated) {
        QKeyEvent event(type, Qt::Key_A, {}, "a", repeated);
        event.setTimestamp(EventTime());
        QCoreApplication::sendEvent(Page.focusWidget(), &event);
    };
    // A keyboard repeats a held key as a release and a press of one moment, which Qt marks only now and then.
    int repeats = 0;
    const auto holdUntil = [&](double seconds) {
        // One repeat is sent for each step of 0.04 s. The small margin keeps the last step from
        // being lost to rounding in the repeated addition.
        for (double next = Source.GetElapsed() + 0.04; next < seconds + 0.001; next += 0.04) {
            RunUntil(next);
            const bool marked = ++repeats % 2;
            send(QEvent::KeyRelease, marked);
            send(QEvent::KeyPress, marked);
        }
    };
    CTrackRecord& trial = AddTrial(1);
    PlayFile(4);
    RunUntil(0.2);
    send(QEvent::KeyPress, false);
    holdUntil(0.8);
    Start(trial, "左");
    ShowWindow(Page);
    RunUntil(0.88);
    const double start = trial.StartTime;
    // The key went down at 0.2 s, so the start has to lie after the last repeat at 0.8 s for the
    // case to be the intended one: a key already held when the test begins.
    ASSERT_GT(start, 0.8);
    holdUntil(start + 2);
    send(QEvent::KeyRelease, false);
    RunUntil(3);
    Page.OnStopPlay();

    std::vector<float> times;
    const StoredTrial stored = ReadBack(trial);
    for (const EventLogEntry& event : stored.Record.EventLog.GetAll())
        if (event.EventType == EventKind::ManualKey)
            times.insert(times.end(), {event.Start, event.Duration});
    // A single pair is expected. Each repeat taken for a real release would add further pairs, and
    // counting from the press at 0.2 s would give more than 2 s.
    EXPECT_THAT(times, testing::Pointwise(testing::FloatNear(0.001f), {0.0f, 2.0f}));
}

/// The manual events of a stored trial by their names: start and duration.
std::map<QString, std::pair<float, float>> ManualEventsOf(const StoredTrial& stored) {
    std::map<QString, std::pair<float, float>> events;
    // Inserting with emplace keeps the first event of a name and drops later ones, so the size of
    // the map counts names and not events.
    for (const EventLogEntry& event : stored.Record.EventLog.GetAll())
        if (event.EventType == EventKind::ManualKey)
            events.emplace(event.Name, std::pair(event.Start, event.Duration));
    return events;
}

TEST_F(Acquisition, EveryKeyHeldDownWhenItsTestStartsCountsFromTheStart) {
    // A second key on the left channel, so that two behaviours can be held down at once.
    Platform().GetChannelAt(0)->EventKeys.Set(true, 'C', "嗅探", {});
    const auto send = [&](QEvent::Type type, Qt::Key key, bool repeated) {
        QKeyEvent event(type, key, {}, QChar(key).toLower(), repeated);
        event.setTimestamp(EventTime());
        QCoreApplication::sendEvent(Page.focusWidget(), &event);
    };
    // A keyboard repeats only the key pressed last.
    const auto holdUntil = [&](Qt::Key key, double seconds) {
        for (double next = Source.GetElapsed() + 0.04; next < seconds + 0.001; next += 0.04) {
            RunUntil(next);
            send(QEvent::KeyPress, key, true);
        }
    };
    CTrackRecord& trial = AddTrial(1);
    PlayFile(5);
    RunUntil(0.2);
    send(QEvent::KeyPress, Qt::Key_A, false);
    RunUntil(0.4);
    send(QEvent::KeyPress, Qt::Key_C, false);
    holdUntil(Qt::Key_C, 0.8);
    Start(trial, "左");
    ShowWindow(Page);
    RunUntil(0.88);
    const double start = trial.StartTime;
    ASSERT_GT(start, 0.8);
    // The first key stays silent here because the second one has taken over the repeating. It must
    // still count as held until its own release, one second after the other's.
    holdUntil(Qt::Key_C, start + 2);
    send(QEvent::KeyRelease, Qt::Key_C, false);
    RunUntil(start + 3);
    send(QEvent::KeyRelease, Qt::Key_A, false);
    RunUntil(4.5);
    Page.OnStopPlay();

    const std::map<QString, std::pair<float, float>> events = ManualEventsOf(ReadBack(trial));
    ASSERT_EQ(events.size(), 2);
    for (const auto& [name, duration] : {std::pair("嗅探", 2.0f), std::pair("理毛", 3.0f)}) {
        ASSERT_TRUE(events.contains(name)) << name;
        EXPECT_NEAR(events.at(name).first, 0, 0.001) << name;
        EXPECT_NEAR(events.at(name).second, duration, 0.001) << name;
    }
}

struct KeyToTheEnd {
    VideoSource Source;
    Ending End;
};

void PrintTo(const KeyToTheEnd& run, std::ostream* stream) {
    *stream << (run.Source == VideoSource::Camera ? "Camera" : "File");
    PrintTo(run.End, stream);
}

class AKeyHeldToTheEnd : public Acquisition, public testing::WithParamInterface<KeyToTheEnd> {};

// The key is pressed at 1 s and never released, so the end of the trial has to close the event.
// Its start and duration together must reach the trial's last point, whichever source runs and
// whatever ends it.
TEST_P(AKeyHeldToTheEnd, EndsAtTheLastPointOfItsTrial) {
    const KeyToTheEnd run = GetParam();
    Platform().EndDelay = run.End == Ending::EndTime ? 2 : 600;
    CTrackRecord& trial = AddTrial(1);
    run.Source == VideoSource::Camera ? PlayCamera() : PlayFile(4);
    Start(trial, "左");
    ShowWindow(Page);
    RunUntil(1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, {}, "a");
    press.setTimestamp(EventTime());
    QCoreApplication::sendEvent(Page.focusWidget(), &press);
    RunUntil(2.44);
    if (run.End == Ending::Operator) {
        StopTest("左");
        EXPECT_THAT(Notices.Take(), ElementsAre("左 是否停止测试并分析轨迹数据?"));
    } else if (run.End == Ending::Quit) {
        Page.OnStopPlay();
    } else {
        RunUntil(3);
    }

    const StoredTrial stored = ReadBack(trial);
    const std::map<QString, std::pair<float, float>> events = ManualEventsOf(stored);
    ASSERT_EQ(events.size(), 1);
    const auto [start, duration] = events.at("理毛");
    // Within the two decimals that are stored.
    EXPECT_NEAR(start, 1 - trial.StartTime, 0.006);
    EXPECT_NEAR(start + duration, stored.Record.TrackDuration, 0.006);
}

INSTANTIATE_TEST_SUITE_P(Acquisition, AKeyHeldToTheEnd,
                         testing::Values(KeyToTheEnd{VideoSource::File, Ending::Operator},
                                         KeyToTheEnd{VideoSource::File, Ending::Quit},
                                         KeyToTheEnd{VideoSource::Camera, Ending::Operator},
                                         KeyToTheEnd{VideoSource::Camera, Ending::Quit},
                                         KeyToTheEnd{VideoSource::Camera, Ending::EndTime}));

TEST_F(Acquisition, TheBehaviourListOfRunningTestsKeepsTheNewestRowsOnly) {
    auto& list = Find<CMyList>(Page, "behaviourList");
    ChannelTests& tests = *Page.findChild<ChannelTests*>();
    const int events = BehaviourList::kMostLiveRows + 100;
    // The events are sent straight from the signal, without any trial running. Each carries its
    // own number as its start time, which lets the rows that remain be told apart.
    for (int second = 0; second < events; ++second)
        emit tests.EventLogged("左", {EventKind::ZoneEntry, "进入区域:下", static_cast<float>(second), 0});

    ASSERT_EQ(list.rowCount(), BehaviourList::kMostLiveRows);
    // One hundred events more than fit were sent, numbered from 0, so numbers 0 to 99 have gone
    // and 100 is now the oldest row.
    EXPECT_EQ(list.GetItemText(0, 2), "100.000");
    EXPECT_EQ(list.GetItemText(list.rowCount() - 1, 2), QString("%1.000").arg(events - 1));
}

TEST_F(Acquisition, TheStatusPanelFollowsTheChosenChannel) {
    CTrackRecord& left = AddTrial(1);
    CTrackRecord& right = AddTrial(2);
    PlayFile(3);
    Start(left, "左");
    RunUntil(1);
    Start(right, "右");
    EXPECT_EQ(Text("animalValue"), "1");
    ChooseEntry(Page, "channelCombo", "右");
    RunUntil(2.04);
    EXPECT_EQ(Text("groupValue") + Text("animalValue") + Text("zoneValue"), "对照组2下");
    // Start and duration add up to 1.04 + 0.96 = 2.00 s, and the position expected below is the
    // one that the right animal has at that second.
    EXPECT_EQ(Text("startValue") + ' ' + Text("durationValue"), "1.04 0.96");
    EXPECT_NEAR(Text("xValue").toInt(), 480, 1);
    EXPECT_NEAR(Text("yValue").toInt(), 400 - 2 * kRightSpeed, 1);
    EXPECT_THAT(EnabledEntries("stopTestButton"), ElementsAre("左", "右"));

    StopTest("右");
    // Once the chosen channel's trial is over, the panel turns to the one still running instead of
    // going blank.
    EXPECT_EQ(Text("animalValue"), "1");
    EXPECT_THAT(EnabledEntries("stopTestButton"), ElementsAre("左"));
    // The question before a stop is otherwise agreed to. Answered with No, it must leave the trial
    // running.
    Notices.Answers = {Answer::No};
    StopTest("左");
    EXPECT_EQ(StateOf(left), TrackItemState::UnderTest);
    Click(Page, "stopButton");
    EXPECT_EQ(Text("groupValue") + Text("startValue") + Text("xValue"), "");
    Notices.Take();
}

TEST_F(Acquisition, ABackgroundComesOnlyFromARealFrameAndKeepsTheClockTrue) {
    Platform().Arithmetic = BQ_TARGET_COLOR::NonUniform;
    CPlatformChannel& left = *Platform().GetChannelAt(0);
    left.LowThreshold = 60;
    left.HighThreshold = 255;
    // The animal is away for the first half second, so a background taken at the start of the file
    // shows the empty arena.
    Arenas.Animals[0].Path = [walk = Arenas.Animals[0].Path](double seconds) {
        return seconds < 0.5 ? std::nullopt : walk(seconds);
    };
    CTrackRecord& trial = AddTrial(1);

    PlayCamera();
    // Resampling straight after the camera is started, before any time has passed, gives no
    // picture, so the trial that needs one is refused.
    ChooseFromButton("resampleButton", "左");
    Start(trial, "左");
    EXPECT_THAT(Notices.Take(), ElementsAre("该通道下没有静态背景图片,请进行背景重采样操作!"));
    Click(Page, "stopButton");

    PlayFile(2);
    ChooseFromButton("resampleButton", "左");
    RunUntil(0.6);
    Start(trial, "左");
    RunUntil(1.04);
    // After one second of the file the animal must be one second along its path. A clock thrown
    // off by taking the background would show here as a shifted position.
    EXPECT_NEAR(Text("yValue").toInt(), 100 + kLeftSpeed, 1);
    RunUntil(2);
    const QByteArray background = left.GetBackgroundPicture();
    // The file is over by now, so resampling must leave the stored picture as it was.
    ChooseFromButton("resampleButton", "左");
    EXPECT_TRUE(left.GetBackgroundPicture() == background);
}

TEST_F(Acquisition, TheSwapTurnsOnlyTheChosenAnimal) {
    Platform().TrackPosition = BQ_DETECT_POSITION::ThreePoint;
    // Both animals rest, so a head that changes sides can only come from the swap.
    Arenas.Animals = {{RestingAt({160, 100})}, {RestingAt({480, 100})}};
    CTrackRecord& left = AddTrial(1);
    CTrackRecord& right = AddTrial(2);
    PlayFile(1);
    Start(left, "左");
    Start(right, "右");
    RunUntil(0.5);
    ChooseFromButton("swapButton", "右");
    RunUntil(0.8);

    const auto facesRight = [](const TrackPoint& point) { return point.HeadX > point.BodyX; };
    EXPECT_TRUE(facesRight(left.Points.GetAll().back()));
    // The swap works from its moment on: the right trial's first points keep their direction and
    // only the later ones are turned.
    EXPECT_TRUE(facesRight(right.Points.GetAll().front()));
    EXPECT_FALSE(facesRight(right.Points.GetAll().back()));
    // A background is offered only for the arithmetic that uses one; the list follows the setting
    // even while trials are running.
    EXPECT_THAT(EnabledEntries("resampleButton"), IsEmpty());
    Platform().Arithmetic = BQ_TARGET_COLOR::NonUniform;
    EXPECT_THAT(EnabledEntries("resampleButton"), ElementsAre("左", "右"));
}

TEST_F(Acquisition, ARecordingPlaysInTheCameraTimeItCoversByTheRateInItsHeader) {
    // A minute of a camera twice as fast as the page reads it, its frames a few milliseconds early or late.
    constexpr int kCameraFps = 2 * Playback::kCameraRate;
    constexpr int kSeconds = 60;
    double now = 100;
    // The source reads its time from this variable, so a minute of camera time passes as fast as
    // the loop can render it.
    Source.SetClock([&] {
        return std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(now)));
    });
    CTrackRecord& trial = AddTrial(1);
    PlayCamera();
    std::vector<double> recorded;
    QObject::connect(&Source, &Playback::FrameReady, [&] {
        if (Work.AnalysisRunning)
            recorded.push_back(Source.GetElapsed());
    });
    // The test, and its recording, start within a second of the camera's clock.
    constexpr int kStartFrame = 19;
    for (int frame = 1; frame <= kStartFrame + kSeconds * kCameraFps; ++frame) {
        // The remainder runs from 0 to 12, which shifts each frame by -6 to +6 ms in a fixed
        // pattern. Frame 1 gives 2 - 6, so it comes 4 ms early.
        const double time = static_cast<double>(frame) / kCameraFps + (frame * 7919 % 13 - 6) * 0.001;
        now = 100 + time;
        Camera.Deliver(Arenas.Render(time), Source.GetNow());
        // The page reads every second frame of the camera. Calling the timer by hand keeps real
        // time out of the result.
        if (frame % 2 == 0)
            Source.OnTimer();
        if (frame == kStartFrame)
            Start(trial, "左");
    }
    Click(Page, "stopButton");

    CTembrol recording(ReadBack(trial).Record.VideoRecordFileName);
    ASSERT_TRUE(recording.StratCapture());
    EXPECT_EQ(recording.GetFrameRate(), Playback::kCameraRate);
    int frames = 0;
    for (cv::Mat frame; recording.GrabFrame(frame);)
        ++frames;
    ASSERT_GT(recorded.size(), 2);
    // Each frame stands for one period of the rate.
    const double covered = recorded.back() - recorded.front() + 1.0 / Playback::kCameraRate;
    EXPECT_NEAR(covered, kSeconds, 0.2);
    // Number of frames divided by the rate in the header is the playing time. It must match the
    // camera time covered to within one frame, or a replay would run too fast or too slow.
    EXPECT_NEAR(static_cast<double>(frames) / recording.GetFrameRate(), covered, 1.0 / Playback::kCameraRate);
}

TEST_F(Acquisition, ATrialThatCouldNotBeStoredWaitsForTheNextSave) {
    CTrackRecord& trial = AddTrial(1);
    PlayFile(2);
    Start(trial, "左");
    RunUntil(1);
    Lab.SetSavesFail(true);
    Click(Page, "stopButton");
    EXPECT_THAT(Notices.Take(), Contains(Truly([](const QString& text) { return text.contains("未能保存"); })));

    // Choosing another item and then the trial again must not lose points that so far exist only
    // in memory.
    ClickTreeItem(Tree, {"实验一"});
    ClickTreeItem(Tree, {trial.TrackName});
    Lab.SetSavesFail(false);
    EXPECT_TRUE(Work.SaveExperiment(Work.GetDefaultExperimentPath()));
    EXPECT_EQ(ReadBack(trial).Record.Points.GetCount(), kFileRate - 1);
}

TEST_F(Acquisition, ATestWhoseEndFailsKeepsNoOtherFromBeingStored) {
    CTrackRecord& left = AddTrial(1);
    CTrackRecord& right = AddTrial(2);
    PlayFile(3);
    Start(left, "左");
    Start(right, "右");
    RunUntil(2);
    // The page hears of the first end after the trial is stored.
    QObject::connect(Page.findChild<ChannelTests*>(), &ChannelTests::TestEnded, [&](int, const CTrackRecord& trial) {
        if (&trial == &left)
            throw std::runtime_error("thrown by the test");
    });
    // The list is filled through a reference, so the outcome of both trials is still known after
    // the exception has left the call.
    std::vector<EndedTest> ended;
    EXPECT_THROW(Page.StopPlay(ended, Recount::FromPoints), std::runtime_error);
    ASSERT_EQ(ended.size(), 2);
    for (int i = 0; const CTrackRecord* trial : {&left, &right}) {
        EXPECT_EQ(ended[i].TrialName, trial->TrackName);
        // The counter moves on only in this second check, so both checks look at the same entry.
        // The right trial must be stored although the end of the left one threw.
        EXPECT_EQ(ended[i++].End, TestEnd::Stored);
        ExpectRefreshChangesNothing(Platform(), ReadBack(*trial));
    }
}

TEST_F(Acquisition, ASharedRecordingIsCleanAndTestsAgainToTheSameDistance) {
    CTrackRecord& first = AddTrial(1);
    CTrackRecord& second = AddTrial(2);
    PlayCamera();
    Start(first, "左");
    RunUntil(1);
    Start(second, "右");
    RunUntil(3);
    StopTest("左");
    // The recording continues for the second trial, but the first one's stored name must already
    // lead to an existing file.
    EXPECT_TRUE(QFile::exists(ReadBack(first).Record.VideoRecordFileName));
    RunUntil(5);
    Click(Page, "stopButton");
    Notices.Take();

    const QString path = ReadBack(first).Record.VideoRecordFileName;
    EXPECT_EQ(QFileInfo(path).fileName(), "实验一_对照组-动物 1-1_对照组-动物 2-1.avi");
    EXPECT_EQ(ReadBack(second).Record.VideoRecordFileName, path);
    CTembrol recording(path);
    ASSERT_TRUE(recording.StratCapture());
    int frames = 0;
    for (cv::Mat frame, colors[3]; recording.GrabFrame(frame); ++frames) {
        // The picture is expected to be grey, with blue and green nearly equal in each pixel. A
        // coloured mark drawn into the frame would drive them apart.
        cv::split(frame, colors);
        ASSERT_LT(cv::norm(colors[0], colors[1], cv::NORM_INF), 30) << "a mark in frame " << frames;
    }
    EXPECT_EQ(frames, 5 * 15);

    const StoredTrial live = ReadBack(second);
    Replay(second, [&](QWidget& dialog) {
        Click(dialog, "recordingModeRadio");
        Click(dialog, "playButton");
        // Fifteen frames at 15 a second lead to the first second, where the second trial had
        // started.
        Step(dialog, 15);
        // Without a single point it must change nothing.
        Click(dialog, "startTestButton");
        Click(dialog, "stopTestButton");
        EXPECT_THAT(Notices.Take(), ElementsAre("该通道下动物轨迹数据为空, 请重做实验!"));
        EXPECT_EQ(Work.TrackStore.FindAnalysis(second.TrackName)->GetTrackStatistics().Distance,
                  live.Analysis.GetTrackStatistics().Distance);
        EXPECT_EQ(ResultChanges, 2);

        Click(dialog, "startTestButton");
        // More steps than the 75 frames of the recording, so the new trial runs to its end.
        Step(dialog, 100);
    });
    const StoredTrial again = ReadBack(second);
    EXPECT_EQ(ResultChanges, 3);
    EXPECT_EQ(again.Record.Points.GetCount(), live.Record.Points.GetCount());
    // Different points prove that the second analysis replaced the first; the same count and
    // nearly the same distance prove that it covers the same stretch.
    EXPECT_NE(again.Record.Points, live.Record.Points);
    EXPECT_NEAR(again.Analysis.GetTrackStatistics().Distance, live.Analysis.GetTrackStatistics().Distance, 3);
    EXPECT_EQ(again.Record.VideoRecordFileName, path);
}

TEST_F(Acquisition, TheTrialsOfARecordingNameItAlikeWhenItsFinalNameFailsAtTheSecondOfThem) {
    CTrackRecord& first = AddTrial(1);
    CTrackRecord& second = AddTrial(2);
    PlayCamera();
    Start(first, "左");
    RunUntil(1);
    Start(second, "右");
    RunUntil(2);
    StopTest("左");
    RunUntil(3);
    // The store of the final name fails at the second trial's row, the one stored last.
    Work.DbConnection.Execute(
        "CREATE TRIGGER FailSecond BEFORE UPDATE OF VideoRecordFileName ON TrackRecord "
        "WHEN NEW.VideoRecordFileName LIKE '%_对照组-动物 2-1.avi' AND "
        "NEW.TrackRecordID = (SELECT max(TrackRecordID) FROM TrackRecord) BEGIN SELECT RAISE(ABORT, 'full'); END");
    Click(Page, "stopButton");
    EXPECT_THAT(Notices.Take(), Contains("更新录像文件名称异常"));

    // Stored rows, trials in memory and the file on disk must all agree on the name used before
    // the failed change. Had the first row kept the final name, one of the two trials would point
    // to a missing file.
    const QString name = ReadBack(first).Record.VideoRecordFileName;
    EXPECT_EQ(QFileInfo(name).fileName(), "实验一_对照组-动物 1-1.avi");
    EXPECT_EQ(ReadBack(second).Record.VideoRecordFileName, name);
    EXPECT_EQ(first.VideoRecordFileName, name);
    EXPECT_EQ(second.VideoRecordFileName, name);
    EXPECT_TRUE(QFile::exists(name));
    // The recording and its frames text, under the one name.
    EXPECT_THAT(QDir(QFileInfo(name).path()).entryList(QDir::Files, QDir::Name),
                ElementsAre("实验一_对照组-动物 1-1.avi", "实验一_对照组-动物 1-1.frames"));
}

/// Cuts the recording after that many frames, as a disk that was full leaves it.
void CutRecording(const QString& path, int frames) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // The frames follow the list type "movi" as chunks of a four-byte name, a four-byte
    // little-endian size and the data, padded to an even length. With 5 bytes of data a step is (8
    // + 5 + 1) & ~1 = 14; with 6 bytes it is also 14.
    qsizetype at = bytes.indexOf("movi") + 4;
    for (int frame = 0; frame < frames; ++frame)
        at += (8 + qFromLittleEndian<quint32>(bytes.constData() + at + 4) + 1) & ~qsizetype{1};
    // Four bytes more leave the next chunk's name without its size, as a write that broke off
    // would. Everything behind it is gone too.
    ASSERT_TRUE(file.resize(at + 4));
}

TEST_F(Acquisition, ATrialThatJoinedARecordingLateIsToldWhenTheDiskCutItsOwnPart) {
    CTrackRecord& early = AddTrial(1);
    CTrackRecord& late = AddTrial(2);
    PlayCamera();
    Start(early, "左");
    RunUntil(1);
    Start(late, "右");
    RunUntil(1.5);
    StopTest("左");
    RunUntil(5);
    Click(Page, "stopButton");
    Notices.Take();
    const QString path = ReadBack(late).Record.VideoRecordFileName;
    ASSERT_EQ(ReadBack(early).Record.VideoRecordFileName, path);
    // It keeps 4.5 s: all of the early trial, and less than the late one lasted, which ran to the fifth second.
    CutRecording(path, 67);
    ASSERT_EQ(MeasureRecording(path).Seconds, 67 / 15.0);
    // Compared by length alone, the late trial would seem to fit into the 4.47 s that are left. It
    // is short only because it began about a second into the recording.
    ASSERT_LT(late.TrackDuration, 67 / 15.0);

    const RecordingCheck check = CheckUserRecordings(Work.DbConnection, Work.UserDataFolder);
    ASSERT_EQ(check.Short.size(), 1u);
    EXPECT_EQ(check.Short[0].TrialName, late.TrackName);
    // A missing start counts as 0 and so fails the check, being further than 0.2 from 1.
    EXPECT_NEAR(check.Short[0].StartSeconds.value_or(0), 1, 0.2);
    const QString told = *TellRecordingCheck(check, Work.UserDataFolder);
    // The text ends right after the decimal point of the start, so the exact fraction of the
    // second may vary.
    EXPECT_TRUE(
        told.contains(QString("%1:测试 %2 秒(录像第 1.").arg(late.TrackName).arg(late.TrackDuration, 0, 'f', 1)))
        << told;
}

TEST_F(Acquisition, AfterTheFolderMovedARecordingIsReplayedAndTestedAgainFromItsPlaceInIt) {
    CTrackRecord& trial = AddTrial(1);
    PlayCamera();
    Start(trial, "左");
    RunUntil(3);
    StopTest("左");
    Click(Page, "stopButton");
    Notices.Take();
    // The name that the trial stored before its program folder was restored elsewhere.
    const QString place = QDir(Work.UserDataFolder).relativeFilePath(trial.VideoRecordFileName);
    // The old path differs only in what stands before the data folder's name. That name and the
    // place below it are unchanged, and they are what can lead to the recording.
    const QString old = "/media/old-disk/ravenfold/Database/" + QFileInfo(Work.UserDataFolder).fileName() + '/' + place;
    ASSERT_TRUE(Work.TrackStore.RenameVideoFile(trial, old));
    const StoredTrial live = ReadBack(trial);

    Replay(trial, [&](QWidget& dialog) {
        Click(dialog, "recordingModeRadio");
        Click(dialog, "playButton");
        Click(dialog, "startTestButton");
        Step(dialog, 100);
    });
    const StoredTrial again = ReadBack(trial);
    EXPECT_EQ(ResultChanges, 2);
    EXPECT_NE(again.Record.Points, live.Record.Points);
    // Testing again finds the recording in the present folder but does not rewrite the name stored
    // with the trial.
    EXPECT_EQ(again.Record.VideoRecordFileName, old);
}

}  // namespace
