/*
 * Drives the main window on a program folder whose disk can be filled and freed, and checks that
 * an edit which could not be written is reported, kept in memory and written by a later save. The
 * fixture mounts a small tmpfs, builds the workspace and the frame on it, and takes both down
 * before the mount goes. A test fills the disk, edits through the widgets, reads the notices and
 * frees the disk before it saves or closes. A second workspace opened beside the first then shows
 * what reached the disk. Taking the notices empties the recorder, so an expectation covers only
 * what was said since the last one.
 */
#include <sched.h>
#include <sys/mount.h>

#include <QAction>
#include <QTest>

#include <gmock/gmock.h>

#include "app/frame/main_frame.h"
#include "controls/views/grid_ctrl.h"
#include "controls/views/my_list.h"
#include "design/experiment/new_expr_form.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/scripted_camera.h"
#include "support/test_workspace.h"

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

constexpr auto kQuitQuestion = R"(是否退出 "Ravenfold   动物行为视频分析系统" )";

/// The program folder on a tmpfs of a few megabytes, mounted in a mount namespace of this test process's own, so that
/// nothing else sees it. Mounting needs root.
class FullDiskEdits : public testing::Test {
protected:
    void SetUp() override {
        // The order matters: unshare gives the process its own mount namespace, MS_PRIVATE keeps
        // later mounts from spreading back out of it, and only then is the tmpfs laid over the
        // folder. The chain stops at the first call that fails, so nothing is mounted where others
        // would see it.
        if (!DiskFolder.isValid() || unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", QFile::encodeName(DiskFolder.path()).constData(), "tmpfs", 0, "size=4m") != 0)
            GTEST_SKIP() << "a tmpfs of its own needs root";
        const QByteArray tempFolder = qgetenv("TMPDIR");
        // Temporary folders are made under TMPDIR, so the workspace built next lands on the tmpfs.
        // The old value comes back at once, and the assertion checks where the folder really is.
        qputenv("TMPDIR", QFile::encodeName(DiskFolder.path()));
        Shared.emplace(std::make_unique<ScriptedCamera>());
        qputenv("TMPDIR", tempFolder);
        ASSERT_TRUE(Shared->Folder.Path.startsWith(DiskFolder.path()));
        Frame.emplace(**Shared, Shared->Folder.Path).resize(1366, 740);
        ShowWindow(*Frame);
    }

    void TearDown() override {
        // The frame holds a reference to the workspace and goes first; the workspace has its files
        // on the mount and goes before that. MNT_DETACH lets the unmount succeed even if something
        // there is still open. After a skipped SetUp both optionals are empty.
        Frame.reset();
        Shared.reset();
        umount2(QFile::encodeName(DiskFolder.path()).constData(), MNT_DETACH);
    }

    /// Takes every byte that is left, until FreeDisk.
    void FillDisk() {
        Filler.setFileName(DiskFolder.path() + "/filler");
        // Unbuffered, so that each write reports what the file system took. With a buffer, write
        // would accept blocks for which the disk has no room, and the loop would not stop at the
        // right point.
        Filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (Filler.write(block) == block.size()) {
        }
        Filler.close();
    }
    void FreeDisk() { Filler.remove(); }

    void Press(Qt::Key key) {
        ShowWindow(*Frame);
        QTest::keyClick(&*Frame, key, Qt::ControlModifier);
    }
    CGridCtrl& Groups() { return Find<CGridCtrl>(*Frame, "groupGrid"); }
    void ShowPage(const QString& action) {
        Frame->findChild<QAction*>(action)->trigger();
        ShowWindow(*Frame);
    }

    /// The values of "对照组-动物 1", in the acquisition page's dialog.
    void EditAnimal(const QString& value) {
        ShowPage("viewTrackEvents");
        RunModal([&] { RightClickTreeItem(Find<QTreeWidget>(*Frame, "trialTree"), {"对照组-动物 1"}); },
                 {ChooseMenuItem("编辑动物属性"), [&](QWidget& dialog) {
                      EditCell(Find<CMyList>(dialog, "attributeList"), 0, 2, value);
                      Click(dialog, "okButton");
                  }});
        ShowPage("viewExperimentInfo");
    }

    QTemporaryDir DiskFolder;
    QFile Filler;
    NoticeRecorder Notices;
    std::optional<TestWorkspace> Shared;
    std::optional<CMainFrame> Frame;
};

}  // namespace

TEST_F(FullDiskEdits, AnEditThatCouldNotBeWrittenIsSavedOnceTheDiskHasRoom) {
    Press(Qt::Key_N);
    TypeOver(*Frame, "experimentNameEdit", "旷场实验");
    CPlatform& platform = *((*Shared)->CurrentPlatform = std::make_unique<CPlatform>());
    platform.SetName("旷场");
    AddNineCellArena(platform, "A");
    platform.AddField({"品系", FieldType::Text});
    // The field was added to the platform directly, behind the window's back, so the form has to
    // be told before its grid and the animal dialog can show the column that EditAnimal fills.
    Frame->findChild<CNewExprForm*>()->OnAttributeFieldsChanged();
    EditCell(Groups(), 1, 1, "对照组");
    EditCell(Groups(), 1, 2, "2");
    ASSERT_TRUE((*Shared)->StoreTrial(Shared->AddTestedTrial("对照组-动物 2", 1, "A", RoamingTrack(100, 25))));
    RunModal([&] { Press(Qt::Key_S); }, {ChooseFile(Shared->Folder.UserFolder + "/实验.ravenfold")});
    ASSERT_THAT(Notices.Take(), ElementsAre("是否保存当前实验?"));

    // Each entry holds the end of the expected notice, the edit as the operator makes it, and a
    // check that runs on a freshly opened workspace, not on the one in memory.
    const std::tuple<QString, std::function<void()>, std::function<bool(const Workspace&)>> edits[] = {
        {"修改实验名称异常", [&] { Type(Find(*Frame, "experimentNameEdit"), "二"); },
         [](const Workspace& stored) { return stored.CurrentExperiment->name == "旷场实验二"; }},
        {"修改实验描述信息异常", [&] { TypeOver(*Frame, "descriptionEdit", "第二批"); },
         [](const Workspace& stored) { return stored.CurrentExperiment->description == "第二批"; }},
        {"修改动物信息异常",
         [&] {
             EditCell(Groups(), 2, 1, "给药组");
             EditCell(Groups(), 2, 2, "3");
         },
         [](const Workspace& stored) { return stored.ExperimentGroups.GetGroupAnimalCount("给药组") == 3; }},
        {"修改动物信息异常", [&] { EditAnimal("C57"); },
         [](const Workspace& stored) {
             return stored.ExperimentGroups.FindAnimalByName("对照组-动物 1")->attributeValues == QStringList{"C57"};
         }},
    };
    for (const auto& [failure, edit, isStored] : edits) {
        FillDisk();
        edit();
        const QStringList told = Notices.Take();
        EXPECT_THAT(told, Not(IsEmpty())) << failure;
        // The number of notices is left open, since an edit of two cells can fail twice, but each
        // of them has to name this edit.
        EXPECT_THAT(told, Each("磁盘已满," + failure));
        FreeDisk();
        // Shows that the edit really missed the disk; otherwise the check after the save could
        // pass for an edit that had been written straight away.
        EXPECT_FALSE(isStored(*Shared->OpenBeside())) << failure;

        Press(Qt::Key_S);
        EXPECT_THAT(Notices.Take(), ElementsAre("是否保存对当前实验的修改?")) << failure;
        EXPECT_FALSE((*Shared)->ExperimentModifiedFlags) << failure;
        EXPECT_TRUE(isStored(*Shared->OpenBeside())) << failure;
    }
}

TEST_F(FullDiskEdits, QuittingWritesTheGroupsOfANewExperimentThatHasNoPlatformYet) {
    Press(Qt::Key_N);
    TypeOver(*Frame, "experimentNameEdit", "旷场实验");
    FillDisk();
    EditCell(Groups(), 1, 1, "对照组");
    EditCell(Groups(), 1, 2, "3");
    // One notice for each of the two cells, as each is written when it is edited.
    EXPECT_THAT(Notices.Take(), ElementsAre("磁盘已满,修改动物信息异常", "磁盘已满,修改动物信息异常"));

    // A save that fails says so, and keeps the program open.
    EXPECT_FALSE(Frame->close());
    EXPECT_THAT(Notices.Take(), testing::Contains("实验未能保存,请检查磁盘空间和保存位置后重新保存"));
    FreeDisk();
    EXPECT_TRUE(Frame->close());
    EXPECT_THAT(Notices.Take(), ElementsAre(kQuitQuestion, "是否保存当前实验?"));
    EXPECT_EQ(Shared->OpenBeside()->ExperimentGroups.GetGroupAnimalCount("对照组"), 3);
}
