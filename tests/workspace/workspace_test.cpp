/*
 * Drives a workspace through separate runs of the program over one user folder and database, and
 * checks what an experiment keeps from one run to the next. A typical test builds an experiment
 * with a trial, stores or saves it, reopens the workspace, and then opens the experiment again by
 * its recovery marker or by its own file. Failures are provoked between these steps with planted
 * files, failing saves or altered tables, and the state afterwards is compared with what was there
 * before. Messages to the operator go to a recorder, so a test can demand an exact notice or none.
 */
#include <functional>
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "base/own_files.h"
#include "base/text.h"
#include "support/notice_recorder.h"
#include "support/test_workspace.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

const QString kAnimal = "对照组-动物 1";
// The name a trial goes by in the track store: the animal's name, a hyphen and the trial number.
// AddTestedTrial(kAnimal, 1, ...) therefore yields a record that FindRecord(kTrial) finds, and a
// change to either constant needs the same change in the other.
const QString kTrial = "对照组-动物 1-1";
const QString kChannel = "通道1";

class WorkspaceTest : public testing::Test {
protected:
    /// An experiment with one tested trial, of which nothing but the groups is stored yet.
    CTrackRecord& StartWithTrial() {
        // The arena has to be in the platform first, because the trial added next is recorded in
        // the channel kChannel.
        AddNineCellArena(Space.StartExperiment(), kChannel);
        return Space.AddTestedTrial(kAnimal, 1, kChannel, RoamingTrack(500, 25));
    }

    QString MarkerPath() const { return CExperimentFile::MarkerPathIn(Space.Folder.UserFolder); }

    // Declared before Space so that it is constructed first and destroyed last; a notice raised
    // while the workspace is being set up or torn down still finds the recorder alive.
    NoticeRecorder Notices;
    // The dot reaches the test helper (folder, Reopen, SetSavesFail), while the arrow reaches the
    // workspace of the current run. Reopen starts another run on the same folder, so references
    // into the earlier workspace, such as the one StartWithTrial returns, must not be used after
    // it.
    TestWorkspace Space;
};

TEST_F(WorkspaceTest, AnUnsavedExperimentComesBackFromItsMarkerAndIsThenSaved) {
    CTrackRecord& trial = StartWithTrial();
    // Copied now because the record belongs to the run that Reopen ends, and the points are needed
    // at the end for comparison with the loaded ones.
    const TrackPointArray points = trial.Points;
    ASSERT_TRUE(Space->StoreTrial(trial));

    ASSERT_TRUE(Space.Reopen().HasRecoveryMarker());
    ASSERT_EQ(Space->OpenExperiment(MarkerPath()), OpenResult::Opened);
    EXPECT_EQ(Space->ExperimentMode, ExperimentOrigin::Opened);
    // A recovered experiment still has no file of its own, so it must count as modified until
    // SaveExperiment succeeds; that save is also what takes the marker away.
    EXPECT_TRUE(Space->ExperimentModifiedFlags);
    const QString path = Space->GetDefaultExperimentPath();
    ASSERT_TRUE(Space->SaveExperiment(path));
    EXPECT_FALSE(Space->HasRecoveryMarker());

    ASSERT_EQ(Space.Reopen().OpenExperiment(path), OpenResult::Opened);
    EXPECT_FALSE(Space->ExperimentModifiedFlags);
    EXPECT_EQ(Space->CurrentExperiment->name, "实验一");
    EXPECT_EQ(Space->ExperimentGroups.GetGroupAnimalCount("对照组"), 4);
    CTrackRecord* loaded = Space->TrackStore.FindRecord(kTrial);
    // Finding a record is not enough to compare tracks: LoadPoints has to fill its points first.
    // The && keeps a null record from being dereferenced.
    ASSERT_TRUE(loaded && Space->TrackStore.LoadPoints(*loaded));
    EXPECT_EQ(loaded->Points, points);
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(WorkspaceTest, ANewExperimentDoesNotCutOffTheTrialsOfAnUnsavedOne) {
    ASSERT_TRUE(Space->StoreTrial(StartWithTrial()));
    // Taken before Reopen, since the path is built from the current experiment and the next run
    // starts without one.
    const QString path = Space->GetDefaultExperimentPath();
    Space.Reopen().NewExperiment();
    // The second start has the new, empty experiment of the first one behind it. That one must not
    // get a file, so the folder holds two entries and not three.
    Space.Reopen().NewExperiment();
    EXPECT_THAT(QDir(Space.Folder.UserFolder).entryList({"*.ravenfold"}),
                testing::UnorderedElementsAre(QFileInfo(path).fileName(), "temp.ravenfold"));
    ASSERT_EQ(Space.Reopen().OpenExperiment(path), OpenResult::Opened);
    EXPECT_TRUE(Space->TrackStore.FindRecord(kTrial));
}

TEST_F(WorkspaceTest, ANewExperimentLeavesAFileToEveryEarlierOneThatHoldsAnything) {
    // What the earlier run left of its experiment, which only the marker leads to.
    const std::pair<const char*, std::function<void(TestWorkspace&)>> earlier[] = {
        {"a design written at each edit", [](TestWorkspace&) {}},
        {"a design saved at the operator's word on quitting",
         [](TestWorkspace& space) {
             ASSERT_TRUE(space->StoreExperimentRow());
             // After this no marker is left, so the next NewExperiment has to find the experiment
             // by what is stored of it and still write its file.
             space->MarkExperimentStored();
             ASSERT_FALSE(space->HasRecoveryMarker());
         }},
        {"only a description",
         [](TestWorkspace& space) {
             // Without a name, groups or platform, the description is the one thing left that
             // makes the experiment worth a file.
             space->CurrentExperiment->SetName({});
             space->CurrentExperiment->SetDescription("第一批");
             space->ExperimentGroups = {};
             ASSERT_TRUE(space->StoreExperimentRow());
         }},
    };
    for (const auto& [what, leave] : earlier) {
        SCOPED_TRACE(what);
        TestWorkspace space;
        space.StartExperiment(3);
        // With no platform, it is the experiment's design alone that must earn it a file.
        space->CurrentPlatform.reset();
        leave(space);
        const CExperiment experiment = *space->CurrentExperiment;
        // Read after leave(), because one case clears the name and the name is part of the path.
        QString path = space->GetDefaultExperimentPath();
        // The laboratory's own file, under the name that the experiment's would have.
        const bool taken = std::string_view(what) == "only a description";
        const QByteArray notes = "第一批动物的称重记录\n";
        if (taken) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(notes) == notes.size());
            file.close();
            // chopped(10) drops \".ravenfold\", which is ten characters long, so a taken
            // \"x.ravenfold\" leads to \"x (2).ravenfold\". From here on path is the numbered
            // name.
            ASSERT_EQ(space->GetDefaultExperimentPath(), path.chopped(10) + " (2).ravenfold");
            path = space->GetDefaultExperimentPath();
        }

        // Two runs again: the single notice expected below shows that the file is written and
        // reported once, and that the empty experiment of the first run is passed over in the
        // second.
        for (int run = 0; run < 2; ++run)
            ASSERT_EQ(space.Reopen().NewExperiment(), NewResult::Started);
        EXPECT_THAT(Notices.Take(),
                    ElementsAre(QString("上次的实验%1没有自己的实验文件,现已为它写入%2,可用“打开实验”打开它")
                                    .arg(experiment.name, path)));
        // Two files are the rescued experiment's and temp.ravenfold; the laboratory's notes make
        // the third.
        EXPECT_THAT(QDir(space.Folder.UserFolder).entryList({"*.ravenfold"}), SizeIs(taken ? 3 : 2));
        if (taken) {
            // \" (2).ravenfold\" has 14 characters, so chopping them and adding the extension
            // leads back to the notes, which must be byte for byte as written.
            QFile file(path.chopped(14) + ".ravenfold");
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), notes);
        }
        ASSERT_EQ(space.Reopen().OpenExperiment(path), OpenResult::Opened);
        EXPECT_EQ(space->CurrentExperiment->id, experiment.id);
        EXPECT_EQ(space->CurrentExperiment->description, experiment.description);
        // The nameless case is also the one whose groups were emptied, hence 0; the others keep
        // the 3 animals given to StartExperiment(3).
        EXPECT_EQ(space->ExperimentGroups.GetGroupAnimalCount("对照组"), experiment.name.isEmpty() ? 0 : 3);
    }
}

TEST_F(WorkspaceTest, ANewExperimentIsRefusedWhileTheUnsavedOneCannotGetItsFile) {
    // Both plants occupy the default path with something that is not a regular file, so the
    // experiment's file cannot be written there.
    const std::pair<const char*, std::function<bool(const QString&)>> plants[] = {
        {"FIFO", [](const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"folder", [](const QString& path) { return QDir().mkdir(path); }},
    };
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    const auto contentOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const auto& [what, plant] : plants) {
        SCOPED_TRACE(what);
        TestWorkspace space;
        AddNineCellArena(space.StartExperiment(), kChannel);
        ASSERT_TRUE(space->StoreTrial(space.AddTestedTrial(kAnimal, 1, kChannel, RoamingTrack(500, 25))));
        const QString path = space->GetDefaultExperimentPath();
        const QString marker = CExperimentFile::MarkerPathIn(space.Folder.UserFolder);
        // Kept to show that a refused start does not rewrite the marker, which is still the way
        // back to the unsaved experiment.
        const QByteArray marked = contentOf(marker);
        ASSERT_TRUE(plant(path));
        // Opening the FIFO would wait for a writer.
        const bool file = QFileInfo(path).isFile();
        const QByteArray planted = file ? contentOf(path) : QByteArray();

        EXPECT_EQ(space.Reopen().NewExperiment(), NewResult::Failed);
        const QStringList said = Notices.Take();
        // Checked with ASSERT because said[0] on an empty list would be out of range.
        ASSERT_THAT(said, SizeIs(1));
        EXPECT_TRUE(said[0].startsWith("未新建实验") && said[0].contains(path)) << said[0];
        EXPECT_FALSE(space->CurrentExperiment);
        EXPECT_EQ(contentOf(marker), marked);
        EXPECT_EQ(file ? contentOf(path) : QByteArray(), planted);
        // The refusal must cost nothing: another run can still recover the experiment, trial
        // included, through the marker.
        ASSERT_EQ(space.Reopen().OpenExperiment(marker), OpenResult::Opened);
        EXPECT_TRUE(space->TrackStore.FindRecord(kTrial));
    }
}

TEST_F(WorkspaceTest, ALaterSaveReplacesOnlyTheExperimentsOwnFile) {
    ASSERT_TRUE(Space->StoreTrial(StartWithTrial()));
    const QString elsewhere = Space.Folder.Path + "/elsewhere.ravenfold";
    // Gives the experiment a file away from the default path, so each case below can put its own
    // text at that path and still have something to open.
    ASSERT_TRUE(Space->SaveExperiment(elsewhere));
    const QString path = Space->GetDefaultExperimentPath();
    // The flag says whether a save may replace the text. What decides is the experiment id under
    // Key: no key and a foreign key are refused, this experiment's own id is accepted.
    const std::pair<QByteArray, bool> standing[] = {
        {"第一批动物的称重记录\n", false},
        // Another experiment's file, under this one's name.
        {"[Experiment]\r\nKey=99\r\n", false},
        // This experiment's, as an earlier version wrote it.
        {QString("[Experiment]\r\nKey=%1\r\n").arg(Space->CurrentExperiment->id).toUtf8(), true},
    };
    for (const auto& [text, replaced] : standing) {
        SCOPED_TRACE(text.toStdString());
        QFile file(path);
        // WriteOnly truncates, so what the previous case left at this path is gone before the text
        // is written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        Space.Reopen();
        ASSERT_EQ(Space->OpenExperiment(elsewhere), OpenResult::Opened);
        // Opening a saved experiment leaves the flags clear, so a change is marked by hand to give
        // the save something to do.
        Space->ExperimentModifiedFlags |= ExperimentChange::Trials;
        QString refusal;
        // The reason for a refusal comes back through the second argument, which stays empty when
        // the save succeeds.
        EXPECT_EQ(Space->SaveExperiment(path, &refusal), replaced);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() == text, !replaced);
        EXPECT_EQ(refusal, replaced ? QString() : path + "处已有别的文件,不能覆盖它");
        // Where the Save command writes it, then.
        const QString saved = Space->GetDefaultExperimentPath();
        EXPECT_EQ(saved, replaced ? path : path.chopped(10) + " (2).ravenfold");
        ASSERT_TRUE(Space->SaveExperiment(saved));
        EXPECT_EQ(Space.Reopen().OpenExperiment(saved), OpenResult::Opened);
        // Frees the numbered name for the next case. Where the file at path was replaced there is
        // none, and remove just returns false.
        QFile::remove(path.chopped(10) + " (2).ravenfold");
    }
}

TEST_F(WorkspaceTest, SaveMakesUpForEverythingThatFailedBefore) {
    CTrackRecord& trial = StartWithTrial();
    // Stored while saves still work, so that the edits below are pending changes to a platform
    // that already exists in the database.
    ASSERT_TRUE(Space->StorePlatform());
    Space->CurrentPlatform->EndDelay = 90;
    Space->PlatformModifiedFlags |= PlatformChange::TestParameters;
    Space->CurrentExperiment->SetDescription("第一行\n第二行");

    Space.SetSavesFail(true);
    EXPECT_FALSE(Space->StoreTrial(trial));
    EXPECT_THAT(Notices.Take(), ElementsAre("保存轨迹数据异常"));
    EXPECT_FALSE(Space->SaveExperiment(Space->GetDefaultExperimentPath()));
    // A failed save must drop none of the three: the flags tell the next save what is still owed,
    // and the marker leads back to the experiment if the run ends here.
    EXPECT_TRUE(Space->ExperimentModifiedFlags && Space->HasPlatformChanges() && Space->HasRecoveryMarker());
    EXPECT_FALSE(Space->ExperimentFile->IsSaved());

    Space.SetSavesFail(false);
    // Saves work again, but the target folder does not exist, so the experiment's file cannot be
    // written. That alone must keep the experiment modified and the marker in place.
    EXPECT_FALSE(Space->SaveExperiment(Space.Folder.Path + "/no such folder/a.ravenfold"));
    EXPECT_TRUE(Space->ExperimentModifiedFlags && Space->HasRecoveryMarker());
    EXPECT_TRUE(Space->SaveExperiment(Space->GetDefaultExperimentPath()));
    EXPECT_FALSE(Space->ExperimentModifiedFlags || Space->HasPlatformChanges() || Space->HasRecoveryMarker());

    Space.ReopenExperiment();
    EXPECT_EQ(Space->CurrentPlatform->EndDelay, 90);
    EXPECT_EQ(Space->CurrentExperiment->description, "第一行\n第二行");
    // The trial whose StoreTrial failed earlier was never stored again by the test, so its data
    // can be here only because SaveExperiment stored it.
    EXPECT_TRUE(Space->TrackStore.AnyTrackHasData());
}

TEST_F(WorkspaceTest, SaveStoresTheTrialsButNoPlatformThatValidateRefuses) {
    const QString second = "通道2";
    // Each entry pairs an edit that makes the platform invalid with the notice expected for it.
    // The first adds a zone to one of two channels, so their zone names differ; the second ties
    // the trigger to a zone that no channel has.
    const std::pair<std::function<void(CPlatform&)>, QString> faults[] = {
        {[&](CPlatform& platform) {
             platform.FindChannel(second)->AddZone(RectZone("水池", ZoneAttribute::General, 20, 20, 60, 60));
         },
         "请检测各通道下区域名称是否一致?"},
        {[](CPlatform& platform) {
             platform.Trigger = CEventOption{"停止", "水池", 3};
         },
         "触发器停止的关联区域水池已不存在,请删除该触发器后重新添加"},
    };
    for (const auto& [spoil, refusal] : faults) {
        TestWorkspace space;
        CPlatform& platform = space.StartExperiment();
        AddNineCellArena(platform, kChannel);
        AddNineCellArena(platform, second);
        ASSERT_TRUE(space->StorePlatform());
        space.AddTestedTrial(kAnimal, 1, kChannel, RoamingTrack(500, 25));
        spoil(platform);
        // A valid edit made along with the invalid one. It must not reach the database either,
        // which shows that the platform is held back whole and not field by field.
        platform.MobilityThreshold = 40;
        // The fields were changed directly, so the flags and the channel map that tell a save what
        // to write are set by hand.
        space->PlatformModifiedFlags |= PlatformChange::StateThresholds | PlatformChange::Trigger;
        space->ChannelChangeMap.Mark(second, ChannelChange::ZoneSet);
        space->ExperimentModifiedFlags = ExperimentChange::Platform | ExperimentChange::Trials;

        EXPECT_FALSE(space->SaveExperiment(space->GetDefaultExperimentPath()));
        EXPECT_THAT(Notices.Take(), ElementsAre(refusal));
        EXPECT_TRUE(space->HasPlatformChanges() && space->ExperimentModifiedFlags && space->HasRecoveryMarker());
        // A second workspace reads what is really stored while the first still holds the unsaved
        // edits in memory.
        const std::unique_ptr<Workspace> stored = space.OpenBeside();
        const CPlatform& kept = *stored->CurrentPlatform;
        EXPECT_FALSE(kept.FindChannel(second)->FindZone("水池") || kept.Trigger) << refusal;
        EXPECT_NE(kept.MobilityThreshold, 40) << refusal;
        CTrackRecord* trial = stored->TrackStore.FindRecord(kTrial);
        ASSERT_TRUE(trial && stored->TrackStore.LoadPoints(*trial)) << refusal;
        // All 500 points given to RoamingTrack arrived, although the save as a whole returned
        // false.
        EXPECT_EQ(trial->Points.GetCount(), 500);
    }
}

TEST_F(WorkspaceTest, NewAndOpenChangeNothingWhenTheyFail) {
    Space.SetSavesFail(true);
    EXPECT_EQ(Space->NewExperiment(), NewResult::Failed);
    EXPECT_THAT(Notices.Take(), ElementsAre("创建实验异常"));

    const QString path = Space.Folder.Path + "/a.ravenfold";
    EXPECT_EQ(Space->OpenExperiment(path), OpenResult::UnreadableFile);
    // Trying to open a missing file must not create it.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Space->OpenExperiment(Space.Folder.UserFolder), OpenResult::UnreadableFile);
    // Only a file that names an experiment can say that its data may be lost.
    const std::pair<const char*, OpenResult> cases[] = {{"[Experiment]\nKey=5", OpenResult::ExperimentLost},
                                                        {"[Other]\nKey=1", OpenResult::UnreadableFile},
                                                        {"no key at all", OpenResult::UnreadableFile},
                                                        {"[Experiment]\nKey=none", OpenResult::UnreadableFile}};
    for (const auto& [text, result] : cases) {
        CIniFile(text).Save(path);
        EXPECT_EQ(Space->OpenExperiment(path), result) << text;
    }
    EXPECT_EQ(Space->ExperimentMode, ExperimentOrigin::None);
    EXPECT_FALSE(Space->CurrentExperiment || Space->ExperimentFile || Space->HasRecoveryMarker());
}

TEST_F(WorkspaceTest, AMarkerOfAnotherUserIsNoMarkerOfThisOne) {
    ASSERT_TRUE(Space->StoreTrial(StartWithTrial()));
    const CExperiment experiment = *Space->CurrentExperiment;
    // Copied from another user's folder, with the id of this user's unsaved experiment.
    ASSERT_TRUE(CExperimentFile(Space.Folder.UserFolder).WriteMarker({experiment.id, "小李", experiment.time}));
    EXPECT_FALSE(Space.Reopen().HasRecoveryMarker());
    ASSERT_EQ(Space->NewExperiment(), NewResult::Started);
    // No file was made that would open this user's experiment as if the marker had been this user's.
    EXPECT_THAT(QDir(Space.Folder.UserFolder).entryList({"*.ravenfold"}), ElementsAre("temp.ravenfold"));
}

TEST_F(WorkspaceTest, OpensAFileOnlyForItsOwnUserAndExperiment) {
    ASSERT_TRUE(Space->StoreTrial(StartWithTrial()));
    const QString saved = Space->GetDefaultExperimentPath();
    ASSERT_TRUE(Space->SaveExperiment(saved));
    CIniFile file;
    ASSERT_TRUE(file.SetFile(saved, kMaxSettingsBytes));
    const QString id = file.GetString("Experiment", "Key");
    EXPECT_EQ(file.GetString("Experiment", "User"), Space.Folder.UserName);
    EXPECT_EQ(file.GetString("Experiment", "Time"), Space->CurrentExperiment->time);

    // Another user's file, or one that another program folder wrote, may hold the same id.
    const QString path = Space.Folder.Path + "/copied.ravenfold";
    const QString key = "[Experiment]\nKey=" + id;
    // The user is compared before the time: when both differ the result is OtherUser. A missing
    // user is accepted, but a differing time still gives OtherExperiment.
    const std::pair<QString, OpenResult> cases[] = {
        {key + "\nUser=小李\nTime=" + Space->CurrentExperiment->time, OpenResult::OtherUser},
        {key + "\nUser=小王\nTime=20250101080000", OpenResult::OtherExperiment},
        {key + "\nTime=20250101080000", OpenResult::OtherExperiment},
        {key + "\nUser=小李\nTime=20250101080000", OpenResult::OtherUser}};
    for (const auto& [text, result] : cases) {
        CIniFile(ToCodePage(text)).Save(path);
        EXPECT_EQ(Space.Reopen().OpenExperiment(path), result) << text;
        // Refused files must leave the workspace as empty as it was before the call.
        EXPECT_FALSE(Space->CurrentExperiment || Space->ExperimentFile);
        EXPECT_EQ(Space->ExperimentMode, ExperimentOrigin::None);
    }

    // As older versions wrote it.
    CIniFile(ToCodePage(key)).Save(path);
    ASSERT_EQ(Space.Reopen().OpenExperiment(path), OpenResult::Opened);
    EXPECT_TRUE(Space->TrackStore.FindRecord(kTrial));
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(WorkspaceTest, TheDefaultFileStaysInTheUsersFolder) {
    Space.StartExperiment();
    // The slashes become underscores and the dots stay, so \"../a/b\" turns into \".._a_b\", one
    // plain file name that cannot lead out of the folder.
    Space->CurrentExperiment->SetName("../a/b");
    EXPECT_EQ(Space->GetDefaultExperimentPath(),
              Space.Folder.UserFolder + "/.._a_b_" + Space->CurrentExperiment->time + ".ravenfold");
}

TEST_F(WorkspaceTest, TrialsOutliveARunThatCouldNotLoadTheirPlatform) {
    ASSERT_TRUE(Space->StoreTrial(StartWithTrial()));
    // Hiding one table that the platform is read from makes its loading fail in the next run,
    // while the trial rows stay untouched.
    Space->DbConnection.Execute("ALTER TABLE Ruler RENAME TO Away");
    Space.ReopenExperiment();
    EXPECT_THAT(Notices.Take(), ElementsAre("读取数据库" + Space.Folder.DatabasePath + "中的表Ruler失败"));
    EXPECT_TRUE(!Space->CurrentPlatform && Space->TrackStore.IsEmpty());
    // The track store is empty in memory at this point. Saving must not take that for a deletion
    // of the stored trials, which the last check proves once the table is back.
    EXPECT_TRUE(Space->SaveExperiment(Space->GetDefaultExperimentPath()));

    Space->DbConnection.Execute("ALTER TABLE Away RENAME TO Ruler");
    EXPECT_TRUE(Space.ReopenExperiment().TrackStore.AnyTrackHasData());
}

TEST_F(WorkspaceTest, SaveAsMovesTheExperimentWithAllItsTrialsOrNothing) {
    StartWithTrial();
    AddTrial(Space->TrackStore, kAnimal, 2);
    ASSERT_TRUE(Space->SaveExperiment(Space->GetDefaultExperimentPath()));
    // Remembered because saving under another name moves the trials to the new platform's channel
    // ids; after a failure the old id has to be in force again.
    const int channelId = Space->CurrentPlatform->GetChannelId(kChannel);

    // A temporary trigger lives in this connection alone. It aborts updates of trial rows, so the
    // save fails after its start, at the step that gives the trials their new channel ids.
    Space->DbConnection.Execute(
        "CREATE TEMP TRIGGER refusal BEFORE UPDATE ON TrackRecord BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_FALSE(Space->StorePlatformAs("副本"));
    EXPECT_THAT(Notices.Take(), ElementsAre("更新通道ID异常"));
    EXPECT_EQ(Space->CurrentPlatform->GetName(), "旷场");
    EXPECT_EQ(Space->CurrentExperiment->platformName, "旷场");
    EXPECT_EQ(Space->CurrentPlatform->GetChannelId(kChannel), channelId);
    // The copy must not remain in the database as a platform without trials.
    EXPECT_THAT(Space->PlatformStore.GetPlatformNames(), ElementsAre("旷场"));

    Space->DbConnection.Execute("DROP TRIGGER refusal");
    // Deleting the old platform proves the move: trials still tied to its channels could not come
    // back complete in the next run.
    ASSERT_TRUE(Space->StorePlatformAs("副本") && Space->PlatformStore.DeletePlatform("旷场"));
    Space.ReopenExperiment();
    EXPECT_EQ(Space->CurrentPlatform->GetName(), "副本");
    ASSERT_EQ(Space->TrackStore.GetTrackCount(), 2);
    EXPECT_GT(Space->TrackStore.FindAnalysis(kTrial)->GetTrackStatistics().Distance, 0);
}

TEST_F(WorkspaceTest, ATrialWhoseResultWasDeletedIsSavedAsUntested) {
    StartWithTrial();
    const QString path = Space->GetDefaultExperimentPath();
    // The first save clears the flags, so the check below shows that deleting the result is itself
    // what marks the experiment as modified.
    ASSERT_TRUE(Space->SaveExperiment(path) && Space->DeleteTrialResult(kTrial));
    EXPECT_TRUE(Space->ExperimentModifiedFlags);
    ASSERT_TRUE(Space->SaveExperiment(path));
    // The trial keeps its place in the animal's list; what is gone after the reload is its track
    // data.
    EXPECT_THAT(Space.ReopenExperiment().TrackStore.ListTrackNames(kAnimal), ElementsAre(kTrial));
    EXPECT_FALSE(Space->TrackStore.AnyTrackHasData());
}

}  // namespace
