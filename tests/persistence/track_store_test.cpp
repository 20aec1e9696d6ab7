/*
 * Writes trials into an SQLite database and compares what comes back, mostly through a second set
 * of stores opened on the same folder, so that the values are read from the file and not from
 * memory. RunTest gives a trial a repeatable track and one event that carries the track's length;
 * ExpectWhole rebuilds track, event and indices from the loaded length alone and compares them.
 * Failures are brought about by refusing triggers, a page limit, a file size limit and a killed
 * child process. In the fixture tests a provoked notice has to be taken before the test ends,
 * because TearDown expects none.
 */
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QDateTime>

#include "store_fixture.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

const QString kAnimal = "对照组-动物 1";

/// Ends a test of that many points, with one event that tells the count.
void RunTest(Stores& db, CTrackRecord& trial, int pointCount, const QString& channel = "右") {
    // Called again on the same trial this acts as a re-test, which several tests use to replace
    // stored data.
    FinishTrial(db.Tracks, trial, *db.Platform, channel, RoamingTrack(pointCount, 25));
    // The log must end up with exactly one entry, since ExpectWhole compares the whole log.
    trial.ClearEvents();
    // The event's time is the point count. A float holds such whole numbers exactly, so 5000 comes
    // back as 5000 and can be compared without tolerance.
    trial.EventLog.Add(EventKind::ManualKey, kAwkward, static_cast<float>(pointCount), 0.25f);
}

/// Expects the stored points, events and indices of a trial to be those of one test, and returns its point count.
int ExpectWhole(Stores& db, const QString& name) {
    // Looked up by name, because the stores passed in are often reopened ones that hold their own
    // records.
    CTrackRecord* trial = db.Tracks.FindRecord(name);
    if (!trial || !db.Tracks.LoadPoints(*trial) || !db.Tracks.LoadEvents(*trial)) {
        ADD_FAILURE() << "cannot load " << name.toStdString();
        // Zero also fails the callers that compare the count, as none of them expects an empty
        // track.
        return 0;
    }
    // The count comes from the loaded points and the event must agree with it. Points of a
    // 200-point re-test beside the event of the earlier 300-point test would fail here, although
    // each part is intact by itself.
    const int count = trial->Points.GetCount();
    EXPECT_TRUE(std::ranges::equal(trial->Points.GetAll(), RoamingTrack(count, 25)));
    EXPECT_THAT(std::vector(trial->EventLog.GetAll().begin(), trial->EventLog.GetAll().end()),
                ElementsAre(EventLogEntry{EventKind::ManualKey, kAwkward, static_cast<float>(count), 0.25f}));
    // The stored indices are held against a fresh computation from the loaded points and events,
    // so indices left over from an earlier test are noticed too.
    CTrackAnalysis fresh;
    fresh.Recompute(*db.Platform, *trial);
    EXPECT_EQ(IndicesOf(*db.Tracks.FindAnalysis(name)), IndicesOf(fresh));
    return count;
}

class TrackStoreTest : public StoreTest {
protected:
    // Members are initialised before this body runs, so the trial is already in the store when
    // Start creates the platform and the experiment.
    TrackStoreTest() { Db.Start(); }

    CTrackAnalysis& Analysis() { return *Db.Tracks.FindAnalysis(Name); }

    // A reference into the store, which stays valid while other trials are added; the ordering
    // test checks the address.
    CTrackRecord& Trial = AddTrial(Db.Tracks, kAnimal);
    // Initialised from Trial and therefore declared after it.
    const QString Name = Trial.TrackName;
};

TEST_F(TrackStoreTest, ATrialComesBackBitForBit) {
    // Both positions use the same trial, so the second pass saves over a trial that is already
    // stored.
    for (const auto position : {BQ_DETECT_POSITION::CentreOfGravity, BQ_DETECT_POSITION::ThreePoint}) {
        Db.Platform->TrackPosition = position;
        RunTest(Db, Trial, 4000);
        // Set by hand after the test, so that the reopened value can come from the database but
        // not from a recomputation. A value rounded to two decimals would not compare equal.
        Analysis().Trigger.ValidLatency = 12.345f;
        Trial.VideoSourceType = VideoSource::File;
        Trial.VideoSourcePath = "/a_b/" + kAwkward + "_7.avi";
        Trial.VideoRecord = true;
        // Save empties the record's points and events, so they are copied first for the comparison
        // below.
        const CTrackRecord before = Trial;
        ASSERT_TRUE(Db.Save(Trial) && Db.Tracks.RenameVideoFile(Trial, kAwkward));
        EXPECT_TRUE(Trial.IsEmpty() && !Trial.HasUnsavedData);

        const auto later = Reopened();
        CTrackRecord& loaded = *later->Tracks.FindRecord(Name);
        // The tuple holds references into the record, so both records must outlive the comparison.
        // The saved trial is compared and not the copy, because the record id and the video file
        // name are set after the copy was made.
        const auto columns = [](const CTrackRecord& r) {
            return std::tie(r.TrackRecordID, r.MouseName, r.TrackDate, r.GetChannelName(), r.VideoSourceType,
                            r.FrameRate, r.VideoSourcePath, r.VideoRecord, r.VideoRecordFileName, r.TrackDuration,
                            r.Tested);
        };
        EXPECT_EQ(columns(loaded), columns(Trial));
        EXPECT_EQ(IndicesOf(*later->Tracks.FindAnalysis(Name)), IndicesOf(Analysis()));
        // Loading an experiment brings the columns and the indices; points and events wait for
        // LoadPoints and LoadEvents.
        EXPECT_TRUE(loaded.IsEmpty());
        ASSERT_TRUE(later->Tracks.LoadPoints(loaded) && later->Tracks.LoadEvents(loaded));
        EXPECT_EQ(loaded.Points, before.Points);
        EXPECT_EQ(loaded.EventLog, before.EventLog);
    }
}

TEST_F(TrackStoreTest, PointsAreStoredInTheirFixedLayoutAndRefusedWhenDamaged) {
    FinishTrial(Db.Tracks, Trial, *Db.Platform, "左", {{1.5f, 0x01020304, 1, 2, 3, 4, 5, -6, 7, 8, 9, 0x0A0B, 500}},
                15);
    ASSERT_TRUE(Db.Save(Trial));
    // Numbers are little-endian: 1 for the one point, then 32 bytes for the point itself. 1.5f
    // gives 0000c03f, -6 gives faff and 500 gives f4010000. Stored databases depend on this
    // layout, so a change of the point's fields or their order has to fail here.
    EXPECT_EQ(
        Db.Query("SELECT TrackSet FROM TrackRecord"),
        QByteArray::fromHex("01000000 0000c03f 04030201 0100 0200 0300 0400 0500 faff 0700 0800 0900 0b0a f4010000"));
    EXPECT_EQ(Db.Query("SELECT VideoSourcePath FROM TrackRecord"), "15");

    // Twenty bytes are the 4 of the count and 16 of the 32 that the point needs.
    Db.Connection.Execute("UPDATE TrackRecord SET TrackSet = substr(TrackSet, 1, 20)");
    EXPECT_FALSE(Db.Tracks.LoadPoints(Trial));
    EXPECT_THAT(Notices.Take(), ElementsAre("读取轨迹坐标异常"));
}

TEST_F(TrackStoreTest, TrialsAreOrderedByThePresentGroupsAndNeverMerged) {
    Db.Groups.UpsertGroup(0, "动物-动物组", 10, {});
    Db.Groups.UpsertGroup(1, "对照组", 10, {});
    // The expected order: a group that is not in the set comes before the known ones, which follow
    // their index and not their spelling. Within a group numbers count as numbers, so animal 2
    // precedes animal 10 and trial 9 precedes trial 10. The first group's name contains a dash
    // itself.
    const QStringList ordered = {"甲-动物 1-1",
                                 "动物-动物组-动物 2-1",
                                 "动物-动物组-动物 2-9",
                                 "动物-动物组-动物 2-10",
                                 "动物-动物组-动物 10-1",
                                 Name,
                                 Name + " 补",
                                 Name + "b"};
    const auto add = [&](const QString& name) {
        CTrackRecord record(name.contains(" 2-") ? "二号" : "其他");
        record.TrackName = name;
        return Db.Tracks.AddTrack(record) != nullptr;
    };
    const auto names = [&] {
        QStringList list;
        for (const TrackEntry& entry : Db.Tracks.GetTracks())
            list << entry.Record->TrackName;
        return list;
    };
    // The fixture has already added the trial called Name, so that one is refused as a duplicate.
    for (const QString& name : ordered)
        EXPECT_EQ(add(name), name != Name);
    // Added in reverse, so that the order found below cannot be the order of insertion. An empty
    // name is refused.
    EXPECT_TRUE(add("b") && add("a") && !add(""));
    EXPECT_EQ(names(), QStringList({"a", "b"}) + ordered);
    EXPECT_EQ(Db.Tracks.ListTrackNames("二号"), ordered.mid(1, 3));

    // No trial is added after this, yet the first of the list moves to its end: the order follows
    // the groups as they are when the list is read.
    Db.Groups.UpsertGroup(2, "甲", 1, {});
    EXPECT_EQ(names().last(), "甲-动物 1-1");
    EXPECT_EQ(Db.Tracks.FindRecord(Name), &Trial);
}

TEST_F(TrackStoreTest, SaveAllSparesARunningTrialWhichGetsItsIndicesLater) {
    // Points without FinishTrial make this a trial that is still running. SaveAll stores its row
    // but leaves the one point and the one event in memory.
    Trial.SetChannel("右");
    Trial.AddPoint(AnimalAt(0, 50, 50));
    Trial.EventLog.Add(EventKind::ZoneEntry, "Zone1", 0, 0);
    AddTrial(Db.Tracks, kAnimal, 2);
    ASSERT_TRUE(Db.SaveAll());
    EXPECT_EQ(Trial.Points.GetCount() + Trial.EventLog.GetCount(), 2);
    EXPECT_EQ(Reopened()->Tracks.GetTrackCount(), 2);
    EXPECT_FALSE(Reopened()->Tracks.AnyTrackHasData());

    RunTest(Db, Trial, 300, "左");
    ASSERT_TRUE(Db.Save(Trial));
    EXPECT_EQ(ExpectWhole(*Reopened(), Name), 300);
    // With saves failing, SaveAll can succeed only if it does not try to write.
    SetSavesFail(Db.Connection, true);
    EXPECT_TRUE(Db.SaveAll()) << "there is nothing left to write";
}

TEST_F(TrackStoreTest, ARefreshReplacesTheIndicesAndARetestTheData) {
    RunTest(Db, Trial, 900);
    ASSERT_TRUE(Db.Save(Trial));

    CPlatformChannel& channel = *Db.Platform->FindChannel("右");
    channel.RemoveZone("圆柱");
    channel.AddZone(RectZone("新区", ZoneAttribute::Priority, 300, 200, 600, 440));
    CChannelChangeMap marks;
    marks.Mark("右", ChannelChange::ZoneSet);
    ASSERT_TRUE(Db.Platforms.UpdatePlatform(*Db.Platform, {}, marks));
    // The removed zone was the first of two interest zones. After reopening, the remaining one has
    // index 0 but must show the values it had at index 1, so values are matched to zones by name.
    EXPECT_EQ(Reopened()->Tracks.FindAnalysis(Name)->GetInterestValues(0), Analysis().GetInterestValues(1));

    // Without its events loaded, and without the trigger that timed it.
    Db.Platform->Trigger.reset();
    ASSERT_TRUE(Db.Tracks.LoadPoints(Trial));
    Analysis().Recompute(*Db.Platform, Trial);
    ASSERT_TRUE(Db.Save(Trial));
    // The events were not loaded before the save, and the stored ones must still be there.
    EXPECT_EQ(ExpectWhole(*Reopened(), Name), 900);
    // TrackAnalyze has the ten rows of an unchanged arena and one for the new zone; of the two
    // interest rows one is left.
    EXPECT_EQ(std::pair(Db.CountRows("TrackAnalyze"), Db.CountRows("InterestAreaAnalyze")), std::pair(11, 1));

    RunTest(Db, Trial, 200);
    // A re-test without events must clear the stored event, unlike the refresh above, which kept
    // it.
    Trial.ClearEvents();
    ASSERT_TRUE(Db.Save(Trial) && Db.Tracks.LoadPoints(Trial) && Db.Tracks.LoadEvents(Trial));
    EXPECT_EQ(std::pair(Trial.Points.GetCount(), Trial.EventLog.GetCount()), std::pair(200, 0));
    EXPECT_EQ(Db.CountRows("EventOptionAnalyze"), 0);
}

TEST_F(TrackStoreTest, TheTrialsThatOtherExperimentsHoldOnAPlatformAreToldByExperiment) {
    RunTest(Db, Trial, 100);
    ASSERT_TRUE(Db.Save(Trial));
    // An experiment without a name is told by its creation time, cut to the minute.
    const QString unnamed =
        "未命名,创建于" + QDateTime::fromString(Db.Experiment->time, u"yyyyMMddHHmmss").toString(u"yyyy-MM-dd HH:mm");
    // Two more experiments on the same platform, the first of them with a trial.
    std::array<Stores, 2> others{Stores(Folder), Stores(Folder)};
    for (Stores& other : others) {
        other.Platform = other.Platforms.LoadPlatform("旷场");
        other.Experiment = other.Experiments.CreateExperiment();
    }
    others[0].Experiment->SetName("乙");
    ASSERT_TRUE(others[0].Experiment->SaveName());
    // The same trial name as in the first experiment; names need to be unique within one store,
    // not across experiments.
    CTrackRecord& trial = AddTrial(others[0].Tracks, kAnimal);
    RunTest(others[0], trial, 50);
    ASSERT_TRUE(others[0].Save(trial));

    const auto holders = [](Stores& db) {
        return db.Experiments.ListHoldersOf(db.Tracks.ListOtherTracks(*db.Platform), db.Experiment->id);
    };
    EXPECT_THAT(holders(Db), ElementsAre("乙"));
    EXPECT_THAT(holders(others[0]), ElementsAre(unnamed));
    EXPECT_THAT(holders(others[1]), ElementsAre(unnamed, "乙"));

    // A copy of the platform holds none of them.
    Db.Platform->SetName("副本");
    ASSERT_TRUE(Db.Platforms.AddPlatform(*Db.Platform));
    EXPECT_THAT(holders(Db), IsEmpty());
}

TEST_F(TrackStoreTest, AFailedSaveLeavesNoRowAndKeepsTheTrialForTheNextTry) {
    RunTest(Db, Trial, 5000);
    // After a failure the record id is still -1 and the data still loads, although no row exists
    // to load it from: the trial has stayed in memory.
    const auto expectFailure = [&](const char* text) {
        EXPECT_FALSE(Db.Save(Trial));
        EXPECT_THAT(Notices.Take(), ElementsAre(text));
        EXPECT_TRUE(Db.Tracks.LoadPoints(Trial) && Db.Tracks.LoadEvents(Trial));
        EXPECT_EQ(std::pair(Trial.TrackRecordID, Trial.Points.GetCount()), std::pair(-1, 5000));
        EXPECT_THAT(Db.Tracks.GetTrackIds(), IsEmpty());
        EXPECT_EQ(Db.CountRows("TrackRecord") + Db.CountRows("TrackAnalyze"), 0);
    };

    SetSavesFail(Db.Connection, true);
    expectFailure("保存轨迹数据异常");
    SetSavesFail(Db.Connection, false);

    // The database has no room left, as on a full disk.
    Db.Connection.Execute("PRAGMA max_page_count = 100");
    expectFailure("磁盘已满,保存轨迹坐标异常");
    Db.Connection.Execute("PRAGMA max_page_count = 1000000");

    // The refusal aborts just this statement and leaves the transaction open, so the trial row
    // written before it has to be rolled back by the store.
    Db.Refuse("UPDATE ON ExperimentResult");
    expectFailure("更新轨迹记录异常");
    Db.Allow();

    // The disk fills up while the commit is being written.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // 5000 points take 160,004 bytes, more than the limit allows. The hard limit stays as it was,
    // so that the soft one can be raised again.
    const rlimit tight{100'000, limit.rlim_max};
    // By default this signal ends the process; ignored, it lets the write return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    expectFailure("保存轨迹数据异常");
    setrlimit(RLIMIT_FSIZE, &limit);

    ASSERT_TRUE(Db.SaveAll());
    EXPECT_EQ(ExpectWhole(*Reopened(), Name), 5000);
}

TEST_F(TrackStoreTest, AFailingIndexRowDoesNotCostThePoints) {
    // First as a new trial, then as a re-test, whose old indices must not stay.
    for (const auto& [how, pointCount] : {std::pair("ROLLBACK", 300), {"ABORT", 400}, {"ROLLBACK", 500}}) {
        RunTest(Db, Trial, pointCount);
        // ROLLBACK ends the whole transaction and ABORT just the statement. The points must
        // survive both.
        Db.Refuse("INSERT ON InterestAreaAnalyze", how);
        EXPECT_FALSE(Db.Save(Trial));
        EXPECT_THAT(Notices.Take(), ElementsAre("保存ROI指标数据异常"));
        // Integer division drops the 4 bytes of the count: 300 points are 9604 bytes, and 9604 /
        // 32 is 300.
        EXPECT_EQ(Db.Query("SELECT length(TrackSet) / 32 FROM TrackRecord").toInt(), pointCount);
        // Neither the indices of the previous pass nor a part of the new ones may stay beside the
        // new points.
        EXPECT_EQ(Db.CountRows("TrackAnalyze"), 0);
        EXPECT_EQ(Reopened()->Tracks.GetTrackCount(), 1);

        // Must come before the next pass, which creates a trigger of the same name.
        Db.Allow();
        ASSERT_TRUE(Db.SaveAll());
        EXPECT_EQ(ExpectWhole(*Reopened(), Name), pointCount);
    }
}

TEST_F(TrackStoreTest, DeletingAResultIsAllOrNothingAndItsIdIsNotUsedAgain) {
    RunTest(Db, Trial, 100);
    ASSERT_TRUE(Db.Save(Trial));
    const int id = Trial.TrackRecordID;
    Db.Refuse("UPDATE ON ExperimentResult");
    EXPECT_FALSE(Db.Tracks.DeleteTrack(Name, *Db.Experiment));
    EXPECT_THAT(Notices.Take(), SizeIs(1));
    EXPECT_THAT(Db.Tracks.GetTrackIds(), ElementsAre(id));
    EXPECT_EQ(ExpectWhole(Db, Name), 100);

    Db.Allow();
    ASSERT_TRUE(Db.Tracks.DeleteTrack(Name, *Db.Experiment));
    EXPECT_FALSE(Trial.Tested);
    EXPECT_THAT(Db.Experiments.OpenExperiment(Db.Experiment->id)->TrackIds, IsEmpty());
    EXPECT_EQ(Db.CountRows("TrackRecord") + Db.CountRows("TrackAnalyze"), 0);

    // The deleted trial is still in the list as an untested one, so SaveAll gives it a new row.
    ASSERT_TRUE(Db.SaveAll());
    EXPECT_GT(Trial.TrackRecordID, id);
    // Ids without a row are skipped, which also shows that the new id is exactly the next one.
    Db.Tracks.LoadTracks(std::vector{id, id + 1, 0}, Db.Platform.get());
    EXPECT_THAT(Db.Tracks.GetTrackIds(), ElementsAre(id + 1));
}

TEST_F(TrackStoreTest, AResultWhoseChannelIsMissingIsNotRewritten) {
    RunTest(Db, Trial, 100, "左");
    ASSERT_TRUE(Db.Save(Trial));
    // Removed in memory only; the stored platform keeps the channel, so the reopened stores can
    // check the result against it.
    Db.Platform->RemoveChannel("左");
    Db.Tracks.LoadTracks(std::vector(Db.Tracks.GetTrackIds()), Db.Platform.get());
    EXPECT_TRUE(Db.Save(*Db.Tracks.FindRecord(Name)) && Db.Tracks.RebindChannels(*Db.Platform));
    EXPECT_EQ(ExpectWhole(*Reopened(), Name), 100);
}

/// Saves trials without end, re-testing and deleting some, and writes the number of each that is to stay to the pipe.
[[noreturn]] void WriteTrials(const TestProgramFolder& folder, int experimentId, int round, int pipe) {
    // The child opens its own connection, since an SQLite connection must not be carried across a
    // fork.
    Stores db(folder);
    db.Open(experimentId);
    for (int number = 0;; ++number) {
        CTrackRecord& trial = AddTrial(db.Tracks, MakeAnimalName("组", round), number);
        // The first save creates the trial and the second replaces it, so a kill may leave 300
        // points or 200, but no mixture.
        for (const int pointCount : {300, 200}) {
            RunTest(db, trial, pointCount);
            if (!db.Save(trial))
                _exit(1);
        }
        // Odd trials are deleted and even ones reported. The report follows the second save, so a
        // number in the pipe stands for a finished trial.
        if (number % 2 ? !db.Tracks.DeleteTrack(trial.TrackName, *db.Experiment)
                       : write(pipe, &number, sizeof number) < 0)
            _exit(1);
    }
}

TEST(KilledWriter, LeavesEveryTrialWholeOrAbsent) {
    NoticeRecorder notices;
    const TestProgramFolder folder;
    // The stores are closed when the lambda returns, before the first fork.
    const int experimentId = [&] {
        Stores db(folder);
        db.Start();
        return db.Experiment->id;
    }();

    std::mt19937 random(4);
    for (int round = 0; round < 36; ++round) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
            WriteTrials(folder, experimentId, round, ends[1]);
        // While the parent held a writing end, read would not see the end of the pipe after the
        // child's death.
        close(ends[1]);

        std::vector<int> finished;
        // Reading goes on after the kill, to collect the numbers that were already in the pipe.
        for (int number; read(ends[0], &number, sizeof number) > 0;) {
            finished.push_back(number);
            // The delay starts at the first report, so at least one trial is finished before the
            // kill, which follows up to 25 ms later.
            if (number == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 25'000));
                kill(writer, SIGKILL);
            }
        }
        close(ends[0]);
        int status = 0;
        waitpid(writer, &status, 0);
        // A writer that gave up by itself exits with 1 and fails here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        Stores db(folder);
        db.Open(experimentId);
        ASSERT_EQ(db.Query("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(db.Experiments.OpenExperiment(experimentId)->TrackIds, db.Tracks.GetTrackIds());
        EXPECT_EQ(db.CountRows("TrackRecord"), db.Tracks.GetTrackCount());
        // The table holds ten rows for each trial of all rounds so far; a different total would
        // mean lost or orphaned rows.
        EXPECT_EQ(db.CountRows("TrackAnalyze"), 10 * db.Tracks.GetTrackCount());
        const QString animal = MakeAnimalName("组", round);
        const QStringList names = db.Tracks.ListTrackNames(animal);
        for (const QString& name : names)
            ExpectWhole(db, name);
        // The reverse need not hold: the kill may fall between a save and its report, or before an
        // odd trial is deleted.
        for (const int number : finished)
            EXPECT_THAT(names, Contains(animal + '-' + QString::number(number)));
    }
    EXPECT_THAT(notices.Take(), IsEmpty());
}

}  // namespace
