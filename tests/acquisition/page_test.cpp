/*
 * Drives the acquisition page as an operator would, through its tree, buttons and dialogs, and
 * checks both what it shows and what it stores. The tests build on the fixture's experiment, video
 * source and page; several open the stored experiment a second time, beside the first, to see what
 * was really saved. Notices.Take() hands over the messages gathered since it was last called, so
 * it follows the steps whose messages it expects, and a leftover message would turn up in a later
 * check.
 */
#include <QClipboard>
#include <QLineEdit>

#include "acquisition_fixture.h"
#include "support/lookalike_names.h"
#include "video/detector_setup.h"

namespace {

int CountPixels(const QImage& image, bool (*matches)(QRgb)) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += matches(image.pixel(x, y));
    return count;
}

// Lets through paler greens such as (160, 255, 160) as well as the pure one, but not white, whose
// red and blue are 255.
bool IsPathGreen(QRgb color) {
    return qGreen(color) > 240 && qRed(color) < 170 && qBlue(color) < 170;
}

TEST_F(Acquisition, TheFirstTrialLocksThePlatformOnlyOnceItIsStored) {
    std::vector<bool> added;
    QObject::connect(&Page, &CTrackAnalyzeForm::WM_TRACK_EVENT_ADDED, [&](bool first) { added.push_back(first); });
    const auto expectRefusal = [&] {
        ChooseForItem("对照组-动物 1", "添加新轨迹");
        EXPECT_THAT(Notices.Take(), Not(IsEmpty()));
        EXPECT_FALSE(Work.ExperimentStarted);
    };

    // Each cause of refusal is undone before the next one is set up, so the failing save alone
    // must explain the second refusal.
    Platform().AddChannel(MakeChannelHandle("没有轮廓"));
    expectRefusal();
    Platform().RemoveChannel("没有轮廓");
    Lab.SetSavesFail(true);
    expectRefusal();
    Lab.SetSavesFail(false);
    EXPECT_THAT(added, IsEmpty());

    AddTrial(1);
    EXPECT_EQ(AddTrial(1).TrackName, "对照组-动物 1-2");
    EXPECT_THAT(added, ElementsAre(true, false, false));
    EXPECT_TRUE(Work.ExperimentStarted);
    EXPECT_NE(Platform().GetChannelAt(1)->ChannelID, -1);
}

TEST_F(Acquisition, ATrialNeedsANameOfItsOwn) {
    const QString taken = AddTrial(1).TrackName;
    // The dialog stays open after a refused name, so all three are tried in one visit: the blank
    // and the taken one give a notice each, and the third is stored.
    ChooseForItem("对照组-动物 2", "添加新轨迹", [&](QWidget& dialog) {
        for (const QString& name : {QString(" "), taken, QString("补做")}) {
            TypeOver(dialog, "nameEdit", name);
            Click(dialog, "okButton");
        }
    });
    EXPECT_THAT(Notices.Take(), ElementsAre("轨迹名称不能为空!", "该轨迹名称已经存在,请重新命名!"));
    EXPECT_TRUE(FindTreeItem(Tree, {"实验一", "对照组", "对照组-动物 2", "补做"}));
    EXPECT_EQ(Work.TrackStore.FindRecord("补做")->MouseName, "对照组-动物 2");
    EXPECT_EQ(Work.TrackStore.GetTrackCount(), 2);
}

TEST_F(Acquisition, ATrialsNameReadsLikeNoOtherTrials) {
    const auto add = [&](const QString& name) {
        ChooseForItem("对照组-动物 2", "添加新轨迹", [&](QWidget& dialog) {
            PasteOver(Find(dialog, "nameEdit"), name);
            Click(dialog, "okButton");
            // A refused name leaves the dialog open, and it must be closed before the next name
            // can be tried.
            if (dialog.isVisible())
                Click(dialog, "cancelButton");
        });
        return Work.TrackStore.GetTrackCount();
    };
    for (const QString& name : kListedNames)
        add(name);
    ASSERT_THAT(Notices.Take(), IsEmpty());
    for (const auto& [name, stands] : kTypedNames) {
        // Read before the name is added, because add() returns the count afterwards: a name that
        // stands raises it by one, a refused one leaves it and gives one notice.
        const int before = Work.TrackStore.GetTrackCount();
        EXPECT_EQ(add(name), before + (stands ? 1 : 0)) << name;
        EXPECT_EQ(Notices.Take().size(), stands ? 0 : 1) << name;
    }
    EXPECT_TRUE(Work.TrackStore.FindRecord("Café"));
}

TEST_F(Acquisition, PlaysNoSourceThatItCannotUse) {
    const QString small = Work.UserDataFolder + "/small.avi";
    // The scene shrinks only while the small file is written; PlayFile() below needs it at the
    // platform's 640×480 again.
    Arenas.Size = {320, 240};
    ASSERT_TRUE(Arenas.WriteAvi(small, 2));
    Arenas.Size = {640, 480};
    const QString missing = Work.UserDataFolder + "/missing.avi";
    const std::tuple<VideoSource, QString, QString> cases[] = {
        {VideoSource::Camera, "", "打开摄像机失败"},
        {VideoSource::File, missing, QString("打开视频失败:文件%1不存在").arg(QDir::toNativeSeparators(missing))},
        {VideoSource::File, small, "该视频与平台视频源分辨率不一致"}};
    for (const auto& [source, path, message] : cases) {
        Platform().VideoSourceType = source;
        Platform().SetVideoFilePath(path);
        Click(Page, "playButton");
        EXPECT_THAT(Notices.Take(), ElementsAre(message));
        EXPECT_FALSE(Source.IsPlaying());
    }
    EXPECT_EQ(Text("sourceName"), "small.avi");

    PlayFile(1);
    // The platform goes while the file still plays, so the run goes on without one; playing again
    // and adding a trial are then each refused with a notice of their own.
    Work.CurrentPlatform.reset();
    RunUntil(2);
    Click(Page, "playButton");
    ChooseForItem("对照组-动物 1", "添加新轨迹");
    EXPECT_THAT(Notices.Take(), ElementsAre("请先完成实验平台设置!", "请先设置识别参数"));
}

TEST_F(Acquisition, ShowsCopiesAndReplaysTheSelectedTrial) {
    CTrackRecord& tested = AddTrial(1);
    AddTrial(1);
    PlayFile(4);
    Start(tested, "左");
    RunUntil(5);
    TakeCutShortNotice({tested.TrackName});
    const auto& list = Find<CMyList>(Page, "behaviourList");
    const auto copiedPathPixels = [&] {
        Click(Page, "copyButton");
        EXPECT_THAT(Notices.Take(), ElementsAre("轨迹图复制成功,请将其黏贴至画图工具"));
        return CountPixels(QApplication::clipboard()->image(), IsPathGreen);
    };

    // The second trial was never tested, so it has neither a path nor behaviours to show.
    QTest::keyClick(&Tree, Qt::Key_Down);
    EXPECT_EQ(copiedPathPixels(), 0);
    EXPECT_EQ(list.rowCount(), 0);
    QTest::keyClick(&Tree, Qt::Key_Up);
    // Kept as the yardstick for the replay, whose finished picture must show the same number of
    // path pixels.
    const int whole = copiedPathPixels();
    EXPECT_GT(whole, 100);
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 3), "进入区域:下");

    Replay(tested, [&](QWidget& dialog) {
        const auto shownPathPixels = [&] {
            return CountPixels(Find(dialog, "videoDisplay").grab().toImage(), IsPathGreen);
        };
        // The trial has no recording, so the first play is refused; the second starts the track
        // replay, and leaving is refused while that runs.
        Click(dialog, "recordingModeRadio");
        Click(dialog, "playButton");
        Click(dialog, "trackModeRadio");
        Click(dialog, "playButton");
        Click(dialog, "leaveButton");
        EXPECT_THAT(Notices.Take(), ElementsAre("该轨迹事件未录像", "正在回放轨迹或播放录像,请停止后再退出"));

        // With no interval the replay runs as fast as events are handled, and the play button,
        // enabled again, tells its end.
        dialog.findChild<QTimer*>("animationTimer")->setInterval(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Find(dialog, "playButton").isEnabled(); }));
        EXPECT_EQ(shownPathPixels(), whole);
    });
    EXPECT_TRUE(tested.IsEmpty());

    ChooseForItem(tested.TrackName, "删除轨迹");
    EXPECT_THAT(Notices.Take(), ElementsAre("是否删除轨迹:对照组-动物 1-1"));
    EXPECT_EQ(copiedPathPixels(), 0);
    // One change from the test and one from the deletion; copying and replaying change no result.
    EXPECT_EQ(ResultChanges, 2);
}

TEST_F(Acquisition, APlatformSizeThatNoVideoCanHaveIsReportedAndTouchesNoPage) {
    CTrackRecord& tested = AddTrial(1);
    PlayFile(1);
    Start(tested, "左");
    RunUntil(2);
    TakeCutShortNotice({tested.TrackName});
    ASSERT_TRUE(Work.SaveExperiment(Work.GetDefaultExperimentPath()));

    for (const int width : {-1, 100000}) {
        // Written straight to the database, so that the damaged width is first met on opening.
        Work.DbConnection.Execute(QString("UPDATE PlatformSetting SET VideoWidth = %1").arg(width).toUtf8());
        const auto opened = Lab.OpenBeside();
        EXPECT_THAT(Notices.Take(), ElementsAre(QString("平台旷场的视频尺寸%1×480已损坏,无法使用").arg(width)));
        CTrackAnalyzeForm page(*opened);
        page.OnExperimentLoaded();
        ShowWindow(page);
        auto& tree = Find<QTreeWidget>(page, "trialTree");
        for (QTreeWidgetItemIterator item(&tree); *item; ++item)
            tree.setCurrentItem(*item);
        // Its trials stay stored, and come back with a mended platform.
        EXPECT_EQ(FindTreeItem(tree, {tested.TrackName}), nullptr);
    }
    Work.DbConnection.Execute("UPDATE PlatformSetting SET VideoWidth = 640");
    EXPECT_TRUE(Lab.OpenBeside()->TrackStore.FindRecord(tested.TrackName)->Tested);
}

TEST_F(Acquisition, AnOpenedExperimentGoesOnWithTheNextAnimalsFile) {
    CTrackRecord& tested = AddTrial(1);
    const QString waiting = AddTrial(2).TrackName;
    PlayFile(1);
    Start(tested, "左");
    RunUntil(2);
    TakeCutShortNotice({tested.TrackName});
    ASSERT_TRUE(Work.SaveExperiment(Work.GetDefaultExperimentPath()));
    // Renaming keeps the known scene, and so the speed to expect, while the path saved with the
    // platform no longer exists.
    const QString nextFile = Work.UserDataFolder + "/next.avi";
    ASSERT_TRUE(QFile::rename(Platform().GetVideoFilePath(), nextFile));

    const auto opened = Lab.OpenBeside();
    opened->CurrentPlatform->VideoSourceType = VideoSource::File;
    opened->CurrentPlatform->SetVideoFilePath(nextFile);
    opened->AnimalDetector = std::make_unique<CBrenquist>();
    ApplyPlatformSettings(*opened->AnimalDetector, *opened->CurrentPlatform);
    CTrackAnalyzeForm page(*opened);
    page.OnExperimentLoaded();
    ShowWindow(page);
    auto& tree = Find<QTreeWidget>(page, "trialTree");
    EXPECT_EQ(CTreeCtrlX::GetTrackItemState(FindTreeItem(tree, {tested.TrackName})), TrackItemState::Tested);

    // The page's own timer must not deliver frames between the counted steps below.
    page.findChild<QTimer*>("frameTimer")->blockSignals(true);
    Click(page, "playButton");
    ClickTreeItem(tree, {waiting});
    StartSelected(page, "右");
    // One step more than a second of frames runs the one-second file out, which ends the waiting
    // trial's test early.
    Step(page, kFileRate + 1);
    TakeCutShortNotice({waiting});

    const StoredTrial stored = ReadBack(*opened->TrackStore.FindRecord(waiting));
    EXPECT_EQ(stored.Record.VideoSourcePath, nextFile);
    EXPECT_NEAR(stored.Analysis.GetTrackStatistics().Speed, kRightSpeed, 3);
}

TEST_F(Acquisition, AnAnimalsValuesAreStoredAsTheyAreEdited) {
    Platform().AddField({"体重", FieldType::Numeric, "g"});
    Platform().AddField({"品系", FieldType::Text});
    Work.ExperimentGroups.UpsertGroup(0, "对照组", 2, {"20", "甲"});
    AddTrial(1);
    ChooseForItem("对照组-动物 2", "编辑动物属性", [](QWidget& dialog) {
        auto& list = Find<CMyList>(dialog, "attributeList");
        EXPECT_THAT(RowOf(list, 0), ElementsAre("1", "体重(g)", "20"));
        EditCell(list, 0, 2, "25.5");
        // A refused value leaves the cell as it was, here 25.5, and gives a notice; the same holds
        // for the line break below.
        EditCell(list, 0, 2, "2x5");
        EXPECT_EQ(list.GetItemText(0, 2), "25.5");
        EditCell(list, 1, 2, "C57 黑");
        PasteIntoCell(list, 1, 2, "C57\n白");
        EXPECT_EQ(list.GetItemText(1, 2), "C57 黑");
        // Cancelling does not undo the edits: the experiment opened beside finds them stored.
        Click(dialog, "cancelButton");
    });
    EXPECT_THAT(Notices.Take(), ElementsAre("体重(g)只能填写数值,如25.5", "品系不能换行"));

    const auto reopened = Lab.OpenBeside();
    EXPECT_THAT(reopened->ExperimentGroups.FindAnimalByName("对照组-动物 2")->attributeValues,
                ElementsAre("25.5", "C57 黑"));
    EXPECT_THAT(reopened->ExperimentGroups.FindAnimalByName("对照组-动物 1")->attributeValues, ElementsAre("20", "甲"));
}

}  // namespace
