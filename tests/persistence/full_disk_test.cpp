#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

/// A small tmpfs of this test process's own, in a mount namespace that nothing else sees. Mounting needs root. It
/// belongs in OnSmallDisk only, since the namespace lasts as long as the process.
class SmallDisk {
public:
    SmallDisk() {
        Mounted = Folder.isValid() && unshare(CLONE_NEWNS) == 0 &&
                  mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  mount("tmpfs", QFile::encodeName(Path).constData(), "tmpfs", 0, "size=4m") == 0;
    }
    ~SmallDisk() {
        if (Mounted)
            umount2(QFile::encodeName(Path).constData(), MNT_DETACH);
    }

    bool IsMounted() const { return Mounted; }
    /// Takes every byte that is left.
    void Fill() {
        Filler.setFileName(Path + "/filler");
        Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (Filler.write(block) == block.size()) {
        }
        Filler.close();
    }
    void Free() { Filler.remove(); }

private:
    QTemporaryDir Folder;

public:
    const QString Path = Folder.path();

private:
    QFile Filler;
    bool Mounted = false;
};

/// The mount namespace of this process, by its number.
ino_t MountNamespace() {
    struct stat status {};
    return stat("/proc/self/ns/mnt", &status) == 0 ? status.st_ino : 0;
}

/// Whether this process may have a mount namespace of its own, tried in a child that ends at once.
bool MayMountItsOwn() {
    const pid_t child = fork();
    if (child == 0)
        _exit(unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Runs the test on a SmallDisk, prints its failures and ends the process, whose exit status tells them.
[[noreturn]] void RunOnSmallDiskAndExit(const std::function<void(SmallDisk&)>& test) {
    {
        SmallDisk disk;
        if (disk.IsMounted())
            test(disk);
        else
            ADD_FAILURE() << "no tmpfs could be mounted";
    }
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int part = 0; part < result.total_part_count(); ++part)
        if (const testing::TestPartResult& failure = result.GetTestPartResult(part); failure.failed())
            std::cerr << failure.file_name() << ':' << failure.line_number() << ": " << failure.message() << '\n';
    std::exit(result.Failed() ? 1 : 0);
}

/// Runs the test on a SmallDisk in a process of its own, started afresh, so that the namespace ends with it and every
/// later test of this process starts as the others do.
void OnSmallDisk(const std::function<void(SmallDisk&)>& test) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunOnSmallDiskAndExit(test), testing::ExitedWithCode(0), "");
}

/// Ends a test of that many points on the channel "左", with one manual event.
void RunTest(Stores& db, CTrackRecord& trial, int pointCount) {
    FinishTrial(db.Tracks, trial, *db.Platform, "左", RoamingTrack(pointCount, 25));
    trial.EventLog.Add(EventKind::ManualKey, "理毛", 1, 2);
}

/// An experiment on a disk that is full, then has room again.
void OpenAndSaveOnAFullDisk(SmallDisk& disk) {
    const QByteArray tempFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk.Path));
    const TestProgramFolder folder;
    qputenv("TMPDIR", tempFolder);
    ASSERT_TRUE(folder.Path.startsWith(disk.Path));

    NoticeRecorder notices;
    int experimentId = 0;
    {
        Stores db(folder);
        db.Start();
        db.Platform->FindChannel("左")->EventKeys.Set(true, 'G', "理毛", "");
        CChannelChangeMap keys;
        keys.Mark("左", ChannelChange::EventKeys);
        ASSERT_TRUE(db.Platforms.UpdatePlatform(*db.Platform, {}, keys));
        db.Groups.UpsertGroup(0, "对照组", 3, {"20"});
        ASSERT_TRUE(db.Experiment->SaveAnimalInfo(db.Groups));
        for (const QString animal : {"对照组-动物 1", "对照组-动物 2"}) {
            CTrackRecord& trial = AddTrial(db.Tracks, animal);
            RunTest(db, trial, 400);
            ASSERT_TRUE(db.Save(trial));
        }
        experimentId = db.Experiment->id;
    }
    disk.Fill();

    Stores later(folder);
    later.Open(experimentId);
    ASSERT_TRUE(later.Platform);
    EXPECT_THAT(notices.Take(), IsEmpty());
    EXPECT_TRUE(later.Platform->FindChannel("左")->EventKeys.IsEnabled('G'));
    EXPECT_EQ(later.Groups.GetGroupAnimalCount("对照组"), 3);
    ASSERT_THAT(later.Tracks.GetTrackIds(), SizeIs(2));
    CTrackRecord& stored = *later.Tracks.FindRecord("对照组-动物 1-1");
    ASSERT_TRUE(later.Tracks.LoadPoints(stored) && later.Tracks.LoadEvents(stored));
    EXPECT_EQ(std::pair(stored.Points.GetCount(), stored.EventLog.GetCount()), std::pair(400, 1));
    stored.ReleaseBuffers();

    CTrackRecord& added = AddTrial(later.Tracks, "对照组-动物 3");
    RunTest(later, added, 5000);
    EXPECT_FALSE(later.Save(added));
    EXPECT_THAT(notices.Take(), ElementsAre("磁盘已满,保存轨迹数据异常"));
    later.Groups.UpsertGroup(1, "给药组", 2, {});
    EXPECT_FALSE(later.Experiment->SaveAnimalInfo(later.Groups));
    EXPECT_THAT(notices.Take(), ElementsAre("磁盘已满,修改动物信息异常"));
    EXPECT_TRUE(added.HasUnsavedData);
    ASSERT_TRUE(later.Tracks.LoadPoints(added));
    EXPECT_EQ(added.Points.GetCount(), 5000);

    disk.Free();
    ASSERT_TRUE(later.SaveAll() && later.Experiment->SaveAnimalInfo(later.Groups));
    Stores again(folder);
    again.Open(experimentId);
    EXPECT_EQ(again.Groups.GetGroupAnimalCount("给药组"), 2);
    EXPECT_THAT(again.Tracks.GetTrackIds(), SizeIs(3));
    CTrackRecord& kept = *again.Tracks.FindRecord("对照组-动物 3-1");
    ASSERT_TRUE(again.Tracks.LoadPoints(kept));
    EXPECT_EQ(kept.Points.GetCount(), 5000);
    EXPECT_THAT(notices.Take(), IsEmpty());
}

TEST(FullDisk, AnExperimentOpensWithItsPlatformAndASaveSaysWhatWasNotSaved) {
    if (!MayMountItsOwn())
        GTEST_SKIP() << "a tmpfs of its own needs root";
    const ino_t before = MountNamespace();
    OnSmallDisk(OpenAndSaveOnAFullDisk);
    EXPECT_EQ(MountNamespace(), before);
}

}  // namespace
