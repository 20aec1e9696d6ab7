/*
 * Builds result tables from hand-made trials in two arenas and checks their headings and cells as
 * text. The fixture holds the platform, groups, column choice and trials; tests change these
 * directly, and Build then makes a new table from their state at that moment. A trial takes its
 * indices from the arena and tracking mode as they stand when it is added, so changes made before
 * and after that step lead to different cells. The arenas list the same names in opposite orders,
 * which exposes a lookup by position instead of by name.
 */
#include "results/table/result_table.h"

#include <gmock/gmock.h>

#include "model/analysis/track_analysis.h"
#include "support/model_builders.h"
#include "support/result_cells.h"

using testing::Each;
using testing::ElementsAre;

namespace {

// As the choice for a zone this is seven bits, one for each optional column. {1 | 64} further down
// sets bits 0 and 6 and yields 路程比例 and 首次进入前路程, the first and last of the seven.
constexpr IndexSelection kEverything{0x7f};

/// Two arenas with the same zones and keys, drawn and assigned in opposite orders.
class Table : public testing::Test {
protected:
    Table() {
        for (const char* name : {"甲", "乙"}) {
            CPlatformChannel& channel = AddArena(Platform, name, 0, 0, 200, 100);
            ZoneList zones = {RectZone("左", ZoneAttribute::General, 0, 0, 100, 100),
                              RectZone("右", ZoneAttribute::General, 100, 0, 200, 100),
                              RectZone("球", ZoneAttribute::Interest, 10, 10, 30, 30),
                              RectZone("块", ZoneAttribute::Interest, 150, 10, 170, 30)};
            const bool second = Platform.GetChannelCount() == 2;
            if (second)
                std::ranges::reverse(zones);
            for (const ZoneHandle& zone : zones)
                channel.AddZone(zone);
            // Sorted by letter, 甲 has 理毛 (A) before 站立 (B), while 乙 has 站立 (X) before 理毛 (Y).
            channel.EventKeys.Set(true, second ? 'Y' : 'A', "理毛", "");
            channel.EventKeys.Set(true, second ? 'X' : 'B', "站立", "");
        }
    }

    /// A trial as it is read back when the database has none of its indices.
    TrialResult& AddFreshTrial(const QString& channel) {
        // The reference points into a vector, so a later call may reallocate it and leave this one
        // dangling. Finish with one trial before adding the next.
        return Trials.emplace_back(TrialResult{.MouseName = "对照-动物 1",
                                               .TrackName = "对照-动物 1-1",
                                               .ChannelName = channel,
                                               .TrackDate = "2026-01-31 14:05:09",
                                               .TrackDuration = 60,
                                               .Indices = CTrackPass(Platform, *Platform.FindChannel(channel))});
    }

    /// Every index of a record has its own number, counted up from the base.
    static ZoneStatistics Numbered(const QString& zone, float base) {
        // The offsets follow the column order of a zone, distance first, so base 100 reads 101,
        // 102, 103 and on from left to right. The maximum speed has no zone column and comes last
        // with 14. The fraction checks rounding: 113.126 is shown as 113.13.
        return {.ZoneName = zone,
                .Duration = base + 2,
                .Distance = base + 1,
                .Visits = static_cast<int>(base) + 4,
                .Latency = base + 5,
                .Speed = base + 3,
                .Immobility = base + 6,
                .MaxSpeed = base + 14,
                .DistanceRate = base + 7,
                .DurationRate = base + 8,
                .StillDurationRate = base + 9,
                .MaxVisitDuration = base + 10,
                .MinVisitDuration = base + 11,
                .FirstLeaveTime = base + 12,
                .LatencyDistance = base + 13.126f};
    }

    // Searches by name because an object's index differs between the arenas. A name that matches
    // nothing changes nothing, so a misspelt zone shows up only in later cell checks.
    static void SetInterest(TrialResult& trial, const QString& zone, const InterestValues& values) {
        for (int i = 0; i < trial.Indices.GetInterestCount(); ++i)
            if (trial.Indices.GetInterestIndex(i).GetName() == zone)
                trial.Indices.GetInterestIndex(i).SetValues(values);
    }

    Cells Build(RowKind kind = RowKind::WholeTrial) const {
        ResultTable table(Platform, Choice, kind);
        table.FillRows(Trials, "旷场", Groups);
        return table.GetRows();
    }

    CPlatform Platform;
    CExprGroupSet Groups;
    IndexChoice Choice;
    std::vector<TrialResult> Trials;
};

// The values all differ, so swapped columns are noticed. The head counts are left out, and
// HeadLatency is the whole 60 s of the trial.
constexpr InterestValues kBodyContacts{.MovingTowordsTime = 7,
                                       .TouchTimes = 1,
                                       .Latency = 3,
                                       .TouchDuration = 2,
                                       .MaxDistance = 6,
                                       .MinDistance = 4,
                                       .AverageDistance = 5,
                                       .OccupyDuration = 8,
                                       .HeadLatency = 60};

TEST_F(Table, HeadsEveryColumnInBothTrackingModes) {
    Platform.AddField({"体重", FieldType::Numeric, "g"});
    Platform.AddField({"性别", FieldType::Text});
    Platform.Trigger = CEventOption{"上台", "台", 2};
    // 台 is added last, yet it heads the zone groups, since the priority zone comes before the
    // general ones.
    Platform.GetChannelAt(0)->AddZone(RectZone("台", ZoneAttribute::Priority, 90, 40, 110, 60));
    // 块 is now left in 乙 alone and gets no heading, whereas the behaviour 跳, also in 乙 alone, gets
    // one. Zone headings follow the first arena; behaviours are gathered from both.
    Platform.GetChannelAt(0)->RemoveZone("块");
    Platform.GetChannelAt(1)->EventKeys.Set(true, 'Z', "跳", "");
    const QString zone = "路程(mm) 持续时间(s) 平均速度(mm/s) 进入次数 潜伏期(s) 静止时间(s)";
    const QString object = "潜伏期(s) 平均距离(mm) 最大距离(mm) 最小距离(mm) 接近时间(s) 爬上物体时间(s)";
    const QString identity = "实验信息: 实验名称 动物名称 实验轨迹 通道名称 实验日期时间";
    const QString arena = "总区域: 总路程(mm) 总时间(s) 平均速度(mm/s) 静止时间(s)";
    EXPECT_THAT(Headings(Build()),
                ElementsAre("序号:", identity, "动物属性: 体重(g) 性别", arena + " 理毛次数 站立次数 跳次数",
                            "触发选项:上台: 成功潜伏期(s)", "台: " + zone, "左: " + zone, "右: " + zone,
                            "球: 接触次数 接触持续时间(s) " + object));

    Platform.TrackPosition = BQ_DETECT_POSITION::ThreePoint;
    // 右 is chosen before 左, but the headings keep the arena's order. The choice for 已删除, a zone
    // neither arena has, adds no heading, and 台 without a choice keeps its six basic columns.
    Choice = {kEverything, {{"右", kEverything}, {"左", {1 | 64}}, {"已删除", kEverything}}};
    EXPECT_THAT(
        Headings(Build(RowKind::TimeSegment)),
        ElementsAre("序号:", identity, "动物属性: 体重(g) 性别", "时间分段: 分段名 开始时间(s) 终止时间(s)",
                    arena + " 最大速度(mm/s) 静止时间比例(%) 理毛次数 站立次数 跳次数" +
                        " 理毛持续时间(s) 站立持续时间(s) 跳持续时间(s)",
                    "触发选项:上台: 成功潜伏期(s)", "台: " + zone, "左: " + zone + " 路程比例(%) 首次进入前路程(mm)",
                    "右: " + zone + " 路程比例(%) 持续时间比例(%) 静止时间比例(%) 最长访问时间(s) 最短访问时间(s)" +
                        " 首次离开时间(s) 首次进入前路程(mm)",
                    "球: 头部接触次数 头部接触时间(s) " + object));
}

TEST_F(Table, PlacesValuesByNameWhateverOrderAChannelHas) {
    Platform.AddField({"体重", FieldType::Numeric, "g"});
    Platform.AddField({"性别", FieldType::Text});
    Platform.Trigger = CEventOption{"上台", "左", 2};
    // Two keys for 站立 must still give one column and one sum: its events of 3 s and 4 s are shown
    // as 2 and 7.00.
    Platform.GetChannelAt(1)->EventKeys.Set(true, 'W', "站立", "a second key for the same behaviour");
    // There is a value for 体重 only, so 性别 must appear as an empty cell.
    Groups.UpsertGroup(0, "对照", 1, {"21.5"});
    Choice = {kEverything, {{"左", kEverything}}};
    for (const char* channel : {"甲", "乙"}) {
        TrialResult& trial = AddFreshTrial(channel);
        for (const ZoneStatistics& record : {Numbered("场地", 0), Numbered("左", 100), Numbered("右", 200)})
            trial.Indices.SetStatisticsByName(record);
        SetInterest(trial, "球", kBodyContacts);
        SetInterest(trial, "块", {.TouchTimes = 9});
        trial.TriggerLatency = 12.5f;
        trial.Events.emplace().Add(EventKind::ManualKey, "理毛", 1, 0.5f);
        trial.Events->Add(EventKind::ManualKey, "站立", 2, 3);
        trial.Events->Add(EventKind::ManualKey, "站立", 9, 4);
    }

    const Cells cells = Build();
    for (const int row : {0, 1}) {
        EXPECT_THAT(Under(cells, "序号", row), ElementsAre(QString::number(row + 1)));
        EXPECT_THAT(Under(cells, "实验信息", row),
                    ElementsAre("旷场", "对照-动物 1", "对照-动物 1-1", row ? "乙" : "甲", "2026-01-31 14:05:09"));
        EXPECT_THAT(Under(cells, "动物属性", row), ElementsAre("21.5", ""));
        EXPECT_EQ(Under(cells, "总区域", row).join(' '), "1.00 2.00 3.00 6.00 14.00 9.00 1 2 0.50 7.00");
        EXPECT_THAT(Under(cells, "触发选项:上台", row), ElementsAre("12.50"));
        EXPECT_EQ(Under(cells, "左", row).join(' '),
                  "101.00 102.00 103.00 104 105.00 106.00 107.00 108.00 109.00 110.00 111.00 112.00 113.13");
        EXPECT_EQ(Under(cells, "右", row).join(' '), "201.00 202.00 203.00 204 205.00 206.00");
        EXPECT_EQ(Under(cells, "球", row).join(' '), "1 2.00 3.00 5.00 6.00 4.00 7.00 8.00");
        EXPECT_EQ(Under(cells, "块", row).first(), "9");
    }
}

TEST_F(Table, LeavesEmptyWhatWasNotMeasured) {
    Platform.AddField({"性别", FieldType::Text});
    Platform.Trigger = CEventOption{"上台", "左", 2};
    Choice = {kEverything, {{"左", kEverything}}};
    AddFreshTrial("甲");
    TrialResult& gone = AddFreshTrial("甲");
    // Neither arena has this name, so even the empty event list set next must not produce zeros.
    gone.ChannelName = "丙";
    gone.Events.emplace();
    // Both trials were made before these two zones, so they hold no numbers for them.
    Platform.GetChannelAt(0)->AddZone(RectZone("新区", ZoneAttribute::General, 0, 0, 9, 9));
    Platform.GetChannelAt(0)->AddZone(RectZone("新物", ZoneAttribute::Interest, 0, 0, 9, 9));
    // 序号 and the five columns of 实验信息. The headings take rows 0 and 1, which puts the two trials
    // in rows 2 and 3.
    constexpr int kIdentityColumns = 6;
    for (const Cells cells = Build(); const int row : {2, 3})
        EXPECT_THAT(cells[row].mid(kIdentityColumns), Each(QString()));

    Platform.GetChannelAt(1)->EventKeys.Set(true, 'Z', "跳", "");
    Trials.front().Events.emplace();
    // With an event list that is present but empty, 理毛 and 站立 show 0 and 0.00 because 甲 has keys
    // for them. 跳 has a key in 乙 only and stays empty.
    EXPECT_THAT(Under(Build(), "总区域", 0).last(6), ElementsAre("0", "0", "", "0.00", "0.00", ""));
}

TEST_F(Table, ShowsContactsOnlyUnderTheModeThatCountedThem) {
    // Added before the mode changes, so its head contacts count as not measured and must not be
    // shown as zero.
    SetInterest(AddFreshTrial("甲"), "球", {.Latency = 60, .HeadLatency = 60});
    Platform.TrackPosition = BQ_DETECT_POSITION::ThreePoint;
    // These two were read back under the new mode.
    SetInterest(AddFreshTrial("甲"), "球", kBodyContacts);
    SetInterest(AddFreshTrial("甲"), "球",
                {.Latency = 60, .HeadTouchTimes = 4, .HeadTouchDuration = 5, .HeadLatency = 6});

    const Cells cells = Build();
    EXPECT_THAT(Under(cells, "球", 0).first(3), Each(QString()));
    // The body's count 1, duration 2 and latency 3 must not appear under the head's headings; the
    // five columns after them are the same in both modes.
    EXPECT_EQ(Under(cells, "球", 1).join(','), ",,,5.00,6.00,4.00,7.00,8.00");
    EXPECT_THAT(Under(cells, "球", 2).first(3), ElementsAre("4", "5.00", "6.00"));
}

}  // namespace
