/*
 * Operates the results page through its widgets and reads the grid back as text. The fixture
 * stores two finished trials and an untested one, builds the tree for the trial filter and then
 * opens the page; the tests change the platform, the database or the running flag underneath and
 * click the page's commands. Expected values follow from a straight walk of 1 mm per frame, so
 * they can be worked out by hand. The experiment has to exist before the page is opened, and the
 * page is destroyed before the experiment is reopened.
 */
#include "results/data_management.h"

#include <QLabel>
#include <QScrollBar>

#include <gmock/gmock.h>

#include "results/results_grid.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/result_cells.h"
#include "support/test_workspace.h"
#include "support/xls_reader.h"

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

// An eighth of a second is exact in binary, so the frame times carry no rounding error.
constexpr int kFrameRate = 8;
const QString kRunningWarning = "正在采集分析数据,此时不能刷新指标";

/// A walk to the right at 8 mm/s, from 20 mm inside the zone "左".
std::vector<TrackPoint> Walk(int seconds) {
    std::vector<TrackPoint> points;
    // The last frame is included: 5 s give 41 points from 20 to 60 mm, and 20 s give 161 points
    // from 20 to 180 mm, passing the border between the zones at 100 mm after 10 s.
    for (int frame = 0; frame <= seconds * kFrameRate; ++frame)
        points.push_back(AnimalAt(static_cast<float>(frame) / kFrameRate, 20 + frame, 70));
    return points;
}

/// Two arenas whose zones were drawn in opposite orders. Animal 1 walked 20 s in the first, animal 2 is untested, and
/// animal 3 walked 5 s in the second.
class ResultsPage : public testing::Test {
protected:
    ResultsPage() {
        CPlatform& platform = Work.StartExperiment();
        // Below the walking speed of 8 mm/s, so no time counts as still. Tests raise it to 25,
        // which turns the whole walk into still time.
        platform.MobilityThreshold = 2;
        const auto left = [] { return RectZone("左", ZoneAttribute::General, 0, 0, 100, 100); };
        const auto right = [] { return RectZone("右", ZoneAttribute::General, 100, 0, 200, 100); };
        CPlatformChannel& first = AddArena(platform, "甲", 0, 0, 200, 100);
        CPlatformChannel& second = AddArena(platform, "乙", 0, 0, 200, 100);
        // With opposite orders, a value that is placed by zone index instead of zone name lands
        // under the wrong heading.
        first.AddZone(left());
        first.AddZone(right());
        second.AddZone(right());
        second.AddZone(left());
        for (CPlatformChannel* channel : {&first, &second})
            channel->AddZone(RectZone("球", ZoneAttribute::Interest, 10, 10, 30, 30));
        // The key exists in the first arena alone, so the trial in the second has a blank count
        // and not 0 in the rows for whole trials.
        first.EventKeys.Set(true, 'A', "理毛", "");

        // Animal 3 is stored before animal 1, so the order of the rows cannot be that of storing.
        Work->StoreTrial(Work.AddTestedTrial("对照组-动物 3", 1, "乙", Walk(5), kFrameRate));
        AddTrial(Work->TrackStore, "对照组-动物 2");
        CTrackRecord& groomer = Work.AddTestedTrial("对照组-动物 1", 1, "甲", Walk(20), kFrameRate);
        // Three events of 1.5, 2 and 2 s, 5.5 s in all. With the segments of AddSegments one falls
        // before 10 s and two after. They are added before StoreTrial, so that they are stored
        // with the trial.
        groomer.EventLog.Add(EventKind::ManualKey, "理毛", 3, 1.5f);
        groomer.EventLog.Add(EventKind::ManualKey, "理毛", 12, 2);
        groomer.EventLog.Add(EventKind::ManualKey, "理毛", 16, 2);
        Work->StoreTrial(groomer);

        // Experiment, group, animal, trial: the filter tests toggle boxes on several of these
        // levels by their text. A parent item owns its children.
        auto* group = new QTreeWidgetItem(new QTreeWidgetItem(&TrialTree, {"实验一"}), {"对照组"});
        for (const QString animal : {"对照组-动物 1", "对照组-动物 2", "对照组-动物 3"})
            new QTreeWidgetItem(new QTreeWidgetItem(group, {animal}), {animal + "-1"});
        OpenPage();
    }

    void OpenPage() {
        Page = std::make_unique<CDataManagement>(*Work, TrialTree);
        // Connected before the first rebuild, so that no progress is missed.
        QObject::connect(Page.get(), &CDataManagement::WM_SET_PROGRESS, [this](int done) { Percents << done; });
        Page->resize(1360, 620);
        ShowWindow(*Page);
        Page->OnRebuild();
    }

    void ReopenExperiment() {
        // The page works on the workspace and goes before the experiment under it is replaced.
        Page.reset();
        Work.ReopenExperiment();
        OpenPage();
    }

    // Fetched at each call, because reopening the experiment may put another platform in its
    // place.
    CPlatform& Platform() { return *Work->CurrentPlatform; }
    // The cast to a reference throws if the widget of that name is of another type.
    ResultsGrid& Grid() { return dynamic_cast<ResultsGrid&>(Find(*Page, "resultsGrid")); }
    QTreeWidget& IndexTree() { return Find<QTreeWidget>(*Page, "indexTree"); }
    Cells Shown() { return Grid().GetUsedCells(); }
    QStringList Totals(const QString& title) { return Column(Shown(), "总区域", title); }

    void AddSegments() {
        Platform().AddTimeSegment("前", 0, 10);
        // The second segment ends after the longest walk, and the 5 s trial is over before it
        // begins.
        Platform().AddTimeSegment("后", 10, 30);
        Page->OnSegmentsChanged();
    }

    // The boxes start ticked, so the names passed are those that disappear from the grid.
    void Filter(const QStringList& toggled, const QString& button = "okButton") {
        RunModal([&] { Click(*Page, "trialFilterButton"); }, {[&](QWidget& dialog) {
                     ClickTreeCheckBox(Find<QTreeWidget>(dialog, "trialChoiceTree"), toggled);
                     Click(dialog, button);
                 }});
    }

    NoticeRecorder Notices;
    TestWorkspace Work;
    QTreeWidget TrialTree;
    QList<int> Percents;
    std::unique_ptr<CDataManagement> Page;
};

TEST_F(ResultsPage, ShowsTestedTrialsUnderTheirOwnZonesBeforeAndAfterReopening) {
    const Cells cells = Shown();
    EXPECT_THAT(Column(cells, "序号", ""), ElementsAre("1", "2"));
    EXPECT_THAT(Column(cells, "实验信息", "实验轨迹"), ElementsAre("对照组-动物 1-1", "对照组-动物 3-1"));
    // One step of 1 mm per frame: 160 steps in 20 s and 40 in 5 s.
    EXPECT_THAT(Totals("总路程(mm)"), ElementsAre("160.00", "40.00"));
    EXPECT_THAT(Totals("理毛次数"), ElementsAre("3", ""));
    // The animal starts inside the zone, which counts as no entry and a latency of 0.
    EXPECT_EQ(Under(cells, "左", 1).join(' '), "40.00 5.00 8.00 0 0.00 0.00");
    // A zone that was never reached gets the length of the trial, 5 s, as its latency.
    EXPECT_EQ(Under(cells, "右", 1).join(' '), "0.00 0.00 0.00 0 5.00 0.00");

    ReopenExperiment();
    EXPECT_EQ(Shown(), cells);
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(ResultsPage, ShowsARowForEachSegmentUntilTheNextRebuild) {
    const Cells whole = Shown();
    ClickTreeCheckBox(IndexTree(), {"总区域", "手动持续时间"});
    ClickTreeCheckBox(IndexTree(), {"左", "最长访问时间"});
    Click(*Page, "applyIndicesButton");
    AddSegments();

    const Cells cells = Shown();
    // Progress counts trials and not rows: two trials give two steps, though four rows appear, and
    // the final 0 resets it.
    EXPECT_THAT(Percents, ElementsAre(50, 100, 0));
    EXPECT_THAT(Column(cells, "序号", ""), ElementsAre("1", "2", "3", "4"));
    EXPECT_THAT(Under(cells, "时间分段", 1), ElementsAre("后", "10", "30"));
    // 79 mm are the steps between 80 points. The step that crosses from one segment to the other
    // belongs to neither, so the two rows add up to 158 and not to 160.
    EXPECT_THAT(Totals("总路程(mm)"), ElementsAre("79.00", "79.00", "39.00", "0.00"));
    EXPECT_THAT(Totals("理毛次数"), ElementsAre("1", "2", "0", "0"));
    // Without an event in a segment the count is 0, but the duration is blank.
    EXPECT_THAT(Totals("理毛持续时间(s)"), ElementsAre("1.50", "4.00", "", ""));
    // The first row is left out, as the animal reaches this zone's edge at exactly 10 s, the
    // border of the segments.
    EXPECT_THAT(Column(cells, "右", "路程(mm)").mid(1), ElementsAre("79.00", "0.00", "0.00"));
    EXPECT_EQ(Column(cells, "右", "潜伏期(s)")[0], Column(whole, "右", "潜伏期(s)")[0]);
    // The second trial was over before the last segment began.
    EXPECT_EQ(Column(cells, "左", "最长访问时间(s)")[3], "0");
    EXPECT_EQ(Under(cells, "球", 3).join(' '), "0 0.00 5.00 0.00 0.00 0.00 0.00 0.00");

    Page->OnRebuild();
    EXPECT_THAT(Shown()[0], Not(Contains("时间分段")));
    // 1.5 + 2 + 2 s. The rebuild drops the segments but keeps the chosen index.
    EXPECT_THAT(Totals("理毛持续时间(s)"), ElementsAre("5.50", ""));
}

TEST_F(ResultsPage, RefreshStoresTheIndicesOfANewThreshold) {
    Platform().MobilityThreshold = 25;
    // The test writes to the platform directly, so it has to mark the change itself.
    Work->PlatformModifiedFlags = PlatformChange::StateThresholds;
    // Answers the first click; the second gets the recorder's usual answer, with which the refresh
    // goes ahead.
    Notices.Answers = {Answer::No};
    Click(*Page, "refreshButton");
    EXPECT_THAT(Totals("静止时间(s)"), ElementsAre("0.00", "0.00"));

    Click(*Page, "refreshButton");
    EXPECT_THAT(Totals("静止时间(s)"), ElementsAre("20.00", "5.00"));
    // The list shows one run, so the declined refresh reported no progress.
    EXPECT_THAT(Percents, ElementsAre(50, 100, 0));
    EXPECT_FALSE(Work->HasPlatformChanges());

    ReopenExperiment();
    EXPECT_EQ(Platform().MobilityThreshold, 25);
    EXPECT_THAT(Totals("静止时间(s)"), ElementsAre("20.00", "5.00"));
    EXPECT_THAT(Totals("理毛次数"), ElementsAre("3", ""));
    EXPECT_THAT(Notices.Take(), ElementsAre("是否刷新指标?", "是否刷新指标?"));
}

TEST_F(ResultsPage, SegmentsOfTrialsStoredUnderAnotherSettingWaitForTheRefresh) {
    // Looks the label up at each call, since reopening replaces the page.
    const auto notice = [&] { return Find<QLabel>(*Page, "behindNotice").isVisible(); };
    // Still at 25 mm/s, both animals are still throughout; the stored trials say 0.
    Platform().MobilityThreshold = 25;
    Work->PlatformModifiedFlags = PlatformChange::StateThresholds;
    // Stores the new threshold without recomputing the trials, whose indices then rest on the old
    // one.
    ASSERT_TRUE(Work->StorePlatform());
    ReopenExperiment();
    Platform().AddTimeSegment("全程", 0, 30);
    Page->OnSegmentsChanged();
    EXPECT_THAT(Totals("静止时间(s)"), ElementsAre("", ""));
    // Distances go blank too, although the threshold concerns the still time: a trial that is
    // behind shows none of its computed segment indices.
    EXPECT_THAT(Totals("总路程(mm)"), ElementsAre("", ""));
    EXPECT_THAT(Totals("理毛次数"), ElementsAre("3", "0")) << "counted events rest on no setting";
    EXPECT_TRUE(notice());
    EXPECT_EQ(Find<QLabel>(*Page, "behindNotice").text(),
              "有2个测试保存的指标不是按平台现在的设置计算的,刷新指标后才显示它们的分段指标");

    Click(*Page, "refreshButton");
    EXPECT_THAT(Totals("静止时间(s)"), ElementsAre("20.00", "5.00"));
    EXPECT_FALSE(notice());
    // The same segment as before, now filled, because the refresh has brought the stored indices
    // up to the present setting.
    Page->OnSegmentsChanged();
    EXPECT_THAT(Totals("静止时间(s)") + Totals("总路程(mm)"), Each(Not(QString())));
    EXPECT_FALSE(notice());
}

TEST_F(ResultsPage, ARefreshThatCannotBeStoredLeavesTheChangesPending) {
    Work->PlatformModifiedFlags = PlatformChange::StateThresholds;
    Work->ChannelChangeMap.Mark("甲", ChannelChange::Thresholds);
    Work.SetSavesFail(true);
    Click(*Page, "refreshButton");
    // Flags and channel marks both stay, so that a later refresh still knows what has to be
    // stored.
    EXPECT_EQ(Work->PlatformModifiedFlags, PlatformChange::StateThresholds);
    EXPECT_TRUE(Work->ChannelChangeMap.AnyChanged());
    // The question is one notice, so at least one more must tell of the failure.
    EXPECT_GT(Notices.Take().size(), 1);
}

TEST_F(ResultsPage, ARefreshNeitherStoresNorUsesAPlatformThatValidateRefusesButStoresTheWaitingTrials) {
    const QString waiting = "对照组-动物 2-2";
    Work.SetSavesFail(true);
    // The failed save leaves this trial waiting in memory, for the refresh to store.
    EXPECT_FALSE(Work->StoreTrial(Work.AddTestedTrial("对照组-动物 2", 2, "甲", Walk(5), kFrameRate)));
    Work.SetSavesFail(false);
    Notices.Take();
    Platform().MobilityThreshold = 25;
    // No arena has a zone of this name, so the platform is refused as a whole, together with the
    // valid new threshold.
    Platform().Trigger = CEventOption{"停止", "水池", 3};
    Work->PlatformModifiedFlags = PlatformChange::StateThresholds | PlatformChange::Trigger;

    Click(*Page, "refreshButton");
    EXPECT_THAT(Notices.Take(),
                ElementsAre("是否刷新指标?", "触发器停止的关联区域水池已不存在,请删除该触发器后重新添加",
                            "实验平台未能保存,指标未刷新,请按提示修改平台后重新刷新"));
    // At 25 mm/s these would be the full lengths of the trials, so the zeros show that the new
    // threshold was not used.
    EXPECT_THAT(Totals("静止时间(s)"), Each("0.00"));
    EXPECT_TRUE(Work->HasPlatformChanges());

    ReopenExperiment();
    EXPECT_FALSE(Platform().Trigger);
    EXPECT_EQ(Platform().MobilityThreshold, 2);
    // The waiting trial was stored although the platform was not.
    EXPECT_THAT(Column(Shown(), "实验信息", "实验轨迹"), ElementsAre("对照组-动物 1-1", waiting, "对照组-动物 3-1"));
    EXPECT_THAT(Totals("静止时间(s)"), ElementsAre("0.00", "0.00", "0.00"));
}

TEST_F(ResultsPage, ATrialThatCannotBeReadKeepsItsIndicesAndShowsNoZeros) {
    // Five bytes cannot hold even one point of 32 bytes. The pattern matches the trial of animal 1
    // and leaves that of animal 3 readable.
    Work->DbConnection.Execute("UPDATE TrackRecord SET TrackSet = x'ffffff7f01' WHERE TrackName LIKE '% 1-1'");
    // Every event log states more events than it holds.
    Work->DbConnection.Execute("UPDATE TrackRecord SET EventSet = CAST('[Title]\r\nEventNum=3\r\n' AS BLOB)");
    Platform().MobilityThreshold = 25;
    Click(*Page, "refreshButton");
    // The damaged trial keeps its stored 0.00, while the other one is recomputed.
    EXPECT_THAT(Totals("静止时间(s)"), ElementsAre("0.00", "5.00"));
    // A count that cannot be read is blank, since 0 would claim that nothing was observed.
    EXPECT_THAT(Totals("理毛次数"), ElementsAre("", ""));

    AddSegments();
    EXPECT_THAT(Column(Shown(), "时间分段", "分段名"), ElementsAre("前", "后", "前", "后"));
    // Rows 0 and 1 are the two segments of the damaged trial: they are listed, but without values.
    EXPECT_THAT(Under(Shown(), "总区域", 0) + Under(Shown(), "左", 1), Each(QString()));
}

TEST_F(ResultsPage, LeavesRunningAndUnsavedTrialsAlone) {
    CTrackRecord& running = *Work->TrackStore.FindRecord("对照组-动物 2-1");
    // Channel, point and event without an end of the test: the trial is still running and gets no
    // row.
    running.SetChannel("甲");
    running.AddPoint(AnimalAt(0, 50, 50));
    running.EventLog.Add(EventKind::ManualKey, "理毛", 1, 1);
    Work->AnalysisRunning = true;
    // Finished but not stored, so its data exists in memory alone.
    CTrackRecord& unsaved = Work.AddTestedTrial("对照组-动物 4", 1, "甲", Walk(1), kFrameRate);
    unsaved.EventLog = running.EventLog;

    AddSegments();
    Page->OnRebuild();
    const Cells cells = Shown();
    // Animals 1, 3 and 4; the running trial of animal 2 is missing.
    EXPECT_THAT(Totals("理毛次数"), ElementsAre("3", "", "1"));
    // Releasing the data after use would lose it for these two, as the database has no copy.
    for (const CTrackRecord* record : {&running, &unsaved}) {
        EXPECT_FALSE(record->IsEmpty());
        EXPECT_EQ(record->EventLog.GetCount(), 1);
    }
    // A stored trial, in contrast, holds no points or events once the page is done with it.
    EXPECT_TRUE(Work->TrackStore.FindRecord("对照组-动物 1-1")->IsEmpty());

    for (const char* button : {"refreshButton", "applyIndicesButton", "trialFilterButton"}) {
        // No handler is passed, as the refusal comes as a notice before a dialog could open.
        RunModal([&] { Click(*Page, button); }, {});
        EXPECT_THAT(Notices.Take(), ElementsAre(kRunningWarning)) << button;
    }
    EXPECT_EQ(Shown(), cells);
}

TEST_F(ResultsPage, TheWordsBesideEachCommandRunItAsItsPictureDoes) {
    Work->AnalysisRunning = true;
    const std::pair<QString, QString> commands[] = {
        {"refresh", kRunningWarning},
        {"applyIndices", kRunningWarning},
        {"trialFilter", kRunningWarning},
        {"export", "正在采集分析数据,此时不能导出表格,请在全部测试结束后导出"}};
    for (const auto& [command, refusal] : commands)
        for (const QString part : {"Button", "Label"}) {
            RunModal([&] { Click(*Page, command + part); }, {});
            EXPECT_THAT(Notices.Take(), ElementsAre(refusal)) << command + part;
        }
}

TEST_F(ResultsPage, RefusesARefreshWhenATestStartedDuringTheQuestion) {
    // Takes over the notices from the fixture's recorder and starts a test while the question is
    // open. The running flag therefore has to be checked again after the answer, not just before
    // asking. Ask does not record the question, so the list below holds the refusal alone.
    struct SlowOperator : NoticeRecorder {
        explicit SlowOperator(bool& running) : Running(running) {}
        Answer Ask(const Notice&, bool) override {
            Running = true;
            return Answer::Yes;
        }
        bool& Running;
    } slow(Work->AnalysisRunning);
    Click(*Page, "refreshButton");
    EXPECT_THAT(slow.Take(), ElementsAre(kRunningWarning));
    EXPECT_THAT(Percents, IsEmpty());
}

TEST_F(ResultsPage, ChosenOptionsStayWithTheirZonesName) {
    CPlatformChannel& channel = *Platform().GetChannelAt(0);
    // A zone with the same name as the heading for the whole arena; the two must keep separate
    // options.
    channel.AddZone(RectZone("总区域", ZoneAttribute::General, 0, 0, 9, 9));
    Page->OnReloadLists(IndexNames::Zones);
    ClickTreeCheckBox(IndexTree(), {"右", "首次离开时间"});
    // Chosen by position, because the name would fit two entries: after the whole arena, "左" and
    // "右" this zone is the fourth.
    IndexTree().topLevelItem(0)->child(3)->child(0)->setCheckState(0, Qt::Checked);
    Click(*Page, "applyIndicesButton");

    // "右" was the second zone and is the third afterwards, behind the two priority zones, so
    // options kept by position would go to the wrong zone.
    channel.RemoveZone("左");
    channel.AddZone(RectZone("台", ZoneAttribute::Priority, 0, 0, 9, 9));
    channel.AddZone(RectZone("角", ZoneAttribute::Priority, 0, 0, 9, 9));
    const QString usual = ": 路程(mm) 持续时间(s) 平均速度(mm/s) 进入次数 潜伏期(s) 静止时间(s)";
    const auto expected =
        ElementsAre("总区域: 总路程(mm) 总时间(s) 平均速度(mm/s) 静止时间(s) 理毛次数", "台" + usual, "角" + usual,
                    "右" + usual + " 首次离开时间(s)", "总区域" + usual + " 路程比例(%)");
    Page->OnReloadLists(IndexNames::InterestZones);
    // Skips the headings for the row number and the trial information.
    EXPECT_THAT(Headings(Shown()).mid(2, 5), expected);
    // Animal 1 stays in the zone to the end and gets the trial's 20 s; animal 3 never enters it
    // and gets 0.
    EXPECT_THAT(Column(Shown(), "右", "首次离开时间(s)"), ElementsAre("20.00", "0.00"));
    Click(*Page, "applyIndicesButton");
    EXPECT_THAT(Headings(Shown()).mid(2, 5), expected);
}

TEST_F(ResultsPage, TheFilterShowsWholeTrialsUntilTheNextRebuild) {
    const Cells whole = Shown();
    AddSegments();
    const Cells segments = Shown();
    // Cancelling leaves even the segment rows in place, whereas accepting goes back to whole
    // trials.
    Filter({"对照组-动物 1"}, "cancelButton");
    EXPECT_EQ(Shown(), segments);

    Filter({"对照组-动物 1"});
    // The first two rows are headings. Row 2 is animal 1, which is filtered out, so animal 3 moves
    // up and is numbered 1.
    Cells expected = {whole[0], whole[1], whole[3]};
    expected[2][0] = "1";
    EXPECT_EQ(Shown(), expected);
    Filter({"实验一"});
    EXPECT_THAT(Shown(), ElementsAre(whole[0], whole[1]));
    Page->OnRebuild();
    EXPECT_EQ(Shown(), whole);
}

TEST_F(ResultsPage, CatchesUpWithUnannouncedChangesWhenItIsShownAgain) {
    Platform().AddField({"体重", FieldType::Numeric, "g"});
    Filter({"对照组-动物 3-1"});
    // The changes below are made without telling the page, which has to notice them when it is
    // shown again.
    Page->hide();
    Work->ExperimentGroups.FindAnimalByName("对照组-动物 1")->SetAttributeValues({"21.5"});
    Platform().Trigger = CEventOption{"上台", "右", 1};
    Platform().TrackPosition = BQ_DETECT_POSITION::ThreePoint;
    Page->show();
    // One row: the filter survives the catching up.
    EXPECT_THAT(Column(Shown(), "动物属性", "体重(g)"), ElementsAre("21.5"));
    // The trial was computed without this trigger, so the new column stays blank until a refresh;
    // the same goes for the head contacts below.
    EXPECT_THAT(Column(Shown(), "触发选项:上台", "成功潜伏期(s)"), ElementsAre(""));
    EXPECT_THAT(Column(Shown(), "球", "头部接触次数"), ElementsAre(""));
}

TEST_F(ResultsPage, ExportsTheGridAsItWasWhenTheOperatorAsked) {
    ClickTreeCheckBox(IndexTree(), {"备选指标"});
    AddSegments();
    Click(*Page, "applyIndicesButton");
    // Two heading rows and two segments for each of the two trials.
    Cells cells(6);
    for (int row = 0; row < std::ssize(cells); ++row)
        for (int column = 0; column < Grid().GetColumnCount(); ++column)
            cells[row] << Grid().GetCellText(row, column);

    // The rebuild while the file dialog is open takes the segment rows off the grid. The file must
    // still match the cells copied above, so the export has to take its data before it asks for a
    // name.
    RunModal([&] { Click(*Page, "exportButton"); }, {[&](QWidget& dialog) {
                 Page->OnRebuild();  // An arena has finished.
                 ChooseFile("结果")(dialog);
             }});
    EXPECT_THAT(Notices.Take(), ElementsAre("表格导出成功"));
    EXPECT_EQ(ReadXls(Work->UserDataFolder + "/结果.xls"), cells);
}

TEST_F(ResultsPage, MergesHeadingsAndCutsNoText) {
    Work->CurrentExperiment->SetName("一个名称很长很长的旷场实验");
    Platform().Trigger = CEventOption{"找到藏在水面以下的那个逃生平台", "右", 1};
    Platform().GetChannelAt(0)->CalibrationValue *= 1000000;
    Click(*Page, "refreshButton");

    ResultsGrid& grid = Grid();
    EXPECT_EQ(grid.rowSpan(0, 0), 2);
    QList<int> spans;
    // Jumps from heading to heading by the width just read.
    for (int column = 0; column < grid.GetColumnCount(); column += spans.last())
        spans << grid.columnSpan(0, column);
    // Row number, trial information, whole arena, trigger, the two zones with six indices each,
    // and the interest zone with eight.
    EXPECT_THAT(spans, ElementsAre(1, 5, 5, 1, 6, 6, 8));
    for (int row = 0; row < grid.GetUsedRowCount(); ++row)
        for (int column = 0; column < grid.GetColumnCount(); ++column)
            EXPECT_GE(grid.visualRect(grid.model()->index(row, column)).width() + 1,
                      grid.WidthForText(grid.GetCellText(row, column)))
                << grid.GetCellText(row, column);

    grid.horizontalScrollBar()->setValue(500);
    Page->OnRebuild();
    // A rebuild must not throw the operator back to the first column.
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 500);
}

// None of the commands may depend on an open experiment or platform.
TEST(EmptyResultsPage, WorksWithoutAnExperiment) {
    NoticeRecorder notices;
    TestWorkspace workspace;
    const QTreeWidget noTrials;
    CDataManagement page(*workspace, noTrials);
    page.resize(1900, 900);
    ShowWindow(page);
    page.OnSegmentsChanged();
    Click(page, "refreshButton");
    RunModal([&] { Click(page, "trialFilterButton"); }, {PressButton("okButton")});

    const auto& grid = dynamic_cast<ResultsGrid&>(Find(page, "resultsGrid"));
    EXPECT_EQ(grid.GetUsedCells().size(), 2u);
    EXPECT_EQ(grid.GetUsedCells()[0].size(), 10);
    // Ten columns are in use, so index 10 is one more, which takes up the rest of the wide window.
    EXPECT_EQ(grid.columnAt(grid.viewport()->width() - 1), 10) << "the filler";
}

}  // namespace
