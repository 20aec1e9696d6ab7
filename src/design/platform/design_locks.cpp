/*
 * Answers what may be changed now by reading the workspace at each call, and words the notices for
 * refusals and for trials whose results no longer match a setting. Allows looks commands up in a
 * table, while the other queries combine the same conditions through Holds. The only state kept
 * here is the release of the shapes and the set of reminders already given, which ReleaseShapes
 * and RestoreLock reset together.
 */
#include "design/platform/design_locks.h"

#include <map>
#include <utility>

#include "base/notice.h"
#include "workspace/workspace.h"

// A command without a row for a condition is not restricted by it: ChooseSource is refused while
// tests run, but not because trials are stored. A new command is therefore allowed until it gets
// rows here.
bool DesignLocks::Allows(DesignCommand command) const {
    using enum DesignCommand;
    using enum Condition;
    // The first row that applies refuses.
    static constexpr struct {
        DesignCommand Command;
        Condition When;
        const char* Caption;
        const char* Text;
    } kRefusals[] = {
        // clang-format off
        {NewPlatform, Opened, "新建平台", "打开实验时, 不能创建平台"},
        {NewPlatform, Started, "新建平台", "实验过程中, 不能创建新平台"},
        {LoadPlatform, Opened, "加载平台", "打开实验时, 不能加载平台"},
        {LoadPlatform, Started, "加载平台", "实验过程中, 不能加载平台"},
        {DeletePlatform, Opened, "删除平台", "正在打开保存的实验, 此时不能删除平台"},
        {DeletePlatform, Started, "删除平台", "实验过程中, 不能删除平台"},
        {ChooseSource, TestsRunning, "打开视频", "正在采集分析实验数据,此时不能更换视频源"},
        {DrawShape, Opened, "创建新图元", "打开实验时, 不能创建新图元"},
        {DrawShape, Started, "创建新图元", "实验过程中, 不能创建新图元"},
        {DrawShape, HasTrials, "创建新图元", "该平台下已经保存了实验记录,不能创建新图元, 请先执行平台另存为操作"},
        {SplitOutline, Opened, "创建新图元", "打开实验时, 不能创建新图元"},
        {SplitOutline, Started, "创建新图元", "实验过程中, 不能创建新图元"},
        {SplitOutline, HasTrials, "创建新图元", "该平台下已经保存了实验记录,不能创建新图元,请先执行平台另存为操作"},
        {DeleteZone, Opened, "删除", "打开实验时, 不能删除图元"},
        {DeleteZone, Started, "删除", "实验过程中, 不能删除图元"},
        {DeleteZone, HasTrials, "删除", "该平台下已经保存了实验记录,删除图元将会破坏实验记录,请先执行平台另存为操作"},
        {AddChannel, Opened, "添加通道", "打开实验时, 不能添加通道"},
        {AddChannel, Started, "添加通道", "实验过程中,不能添加通道"},
        {AddChannel, HasTrials, "添加通道", "该平台下已经保存了实验记录,不能添加通道,\t请先执行平台另存为操作"},
        {DeleteChannel, Opened, "删除", "打开实验时, 不能删除图元"},
        {DeleteChannel, Started, "删除通道", "实验过程中,不能删除通道"},
        {DeleteChannel, HasTrials, "删除通道", "该平台下已经保存了实验记录,不能删除通道,\t请先执行平台另存为操作"},
        {AddTimeSegment, TestsRunning, "分段分析", "正在采集分析实验数据,此时不能添加时间分段"},
        {DeleteTimeSegment, TestsRunning, "分段分析", "正在采集分析实验数据,此时不能删除时间分段"},
        {ChangeTrigger, TestsRunning, "触发器", "正在采集分析实验数据,此时不能添加或删除触发器"},
        // clang-format on
    };

    // One notice at most: DrawShape in an opened experiment whose platform has trials shows the
    // Opened text and stops there.
    for (const auto& refusal : kRefusals) {
        if (refusal.Command == command && Holds(refusal.When)) {
            Notify(refusal.Text, refusal.Caption);
            return false;
        }
    }
    return true;
}

bool DesignLocks::Holds(Condition condition) const {
    switch (condition) {
    case Condition::Opened:
        return Work.ExperimentMode == ExperimentOrigin::Opened;
    case Condition::Started:
        return Work.ExperimentStarted;
    case Condition::HasTrials:
        // Without a current platform there is nothing to look up, and the answer is false.
        return Work.CurrentPlatform && Work.TrackStore.PlatformHasTracks(*Work.CurrentPlatform);
    case Condition::TestsRunning:
        return Work.AnalysisRunning;
    }
    return false;
}

bool DesignLocks::AreTestsRunning() const {
    return Holds(Condition::TestsRunning);
}

bool DesignLocks::IsExperimentStarted() const {
    return Holds(Condition::Started);
}

bool DesignLocks::HasTrials() const {
    return Holds(Condition::HasTrials);
}

// Unlike the shapes, the keys stay locked after ReleaseShapes, since trials on the copy still
// refer to them.
bool DesignLocks::AreKeysLocked() const {
    return IsExperimentStarted() || AreTestsRunning() || Work.TrackStore.AnyTrackHasData() || HasTrials();
}

// ReleaseShapes lifts the locks of a started experiment and of stored trials, but not that of
// running tests. With trials stored and the shapes released the answer is false, until a test
// starts running.
bool DesignLocks::AreShapesLocked() const {
    return AreTestsRunning() || (!ShapesReleased && (IsExperimentStarted() || Holds(Condition::HasTrials)));
}

// Running tests are named first because they lock the shapes even after a release. In an opened
// experiment without running tests no notice appears.
void DesignLocks::OnQueryShapeMove() const {
    if (AreTestsRunning())
        Notify("正在采集分析实验数据,此时不能移动标尺或图元", "采集分析");
    else if (!Holds(Condition::Opened))
        Notify("该平台下已经保存了实验记录,标尺或图元不能移动,请先执行平台另存为操作", "平台另存为");
}

void DesignLocks::ReleaseShapes() {
    ShapesReleased = true;
    // The reminders were given for the previous platform, so each setting may be announced once
    // more for the copy.
    Reminded.clear();
}

void DesignLocks::RestoreLock() {
    ShapesReleased = false;
    Reminded.clear();
}

void DesignLocks::OnTrialBasisChanged(TrialBasis basis) {
    // What changed, and what the refresh then computes with.
    static const std::map<TrialBasis, std::pair<const char*, const char*>> kNames = {
        {TrialBasis::Shapes, {"标尺或图元", "位置"}},          {TrialBasis::RulerLength, {"标尺实际长度", "比例"}},
        {TrialBasis::StillSpeed, {"静止速度", "静止速度"}},    {TrialBasis::OverlapRate, {"面积阈值", "面积阈值"}},
        {TrialBasis::TrackPosition, {"跟踪位置", "跟踪位置"}},
    };
    if (Reminded.contains(basis))
        return;
    const TrialHolders holders = FindTrialHolders();
    // Returns before the setting is recorded, so a change made while there are no trials does not
    // use up the reminder for later ones.
    if (!holders.Any())
        return;
    Reminded.insert(basis);
    // Each TrialBasis needs an entry in kNames, because at() throws for a missing one.
    const auto& [setting, measure] = kNames.at(basis);
    // Another experiment sees the setting once the platform is stored, and is refreshed where it is open.
    const QString where = holders.Others.isEmpty() ? "要在数据管理页刷新"
                          : holders.Own ? "要在各自实验的数据管理页刷新(其他实验要在平台保存之后)"
                                        : "要在平台保存之后,打开所在的实验并在数据管理页刷新";
    // With only own trials, a new still speed reads "修改静止速度后,已完成的测试要在数据管理页刷新,才会按新的静止速度计算". The
    // four texts go into one arg() call, which fills the places in a single pass, so a "%1" within
    // an experiment's name stays as it is.
    Notify(QString("修改%1后,%2%3,才会按新的%4计算").arg(setting, holders.Trials(), where, measure), "实验平台",
           NoticeIcon::Information);
}

// Nothing is recorded in Reminded, so each added trigger brings the notice while there are trials.
void DesignLocks::OnTriggerAdded() const {
    if (const TrialHolders holders = FindTrialHolders(); holders.Any())
        Notify(QString("新的触发器只对以后的测试有效,%1的成功潜伏期不会重新计算").arg(holders.Trials()), "触发器",
               NoticeIcon::Information);
}

// Own comes from the tracks in the workspace's store, Others from a lookup that needs both a
// platform and an experiment. If either is absent, Others stays empty.
DesignLocks::TrialHolders DesignLocks::FindTrialHolders() const {
    TrialHolders holders{.Own = Work.TrackStore.AnyTrackHasData()};
    if (Work.CurrentPlatform && Work.CurrentExperiment)
        holders.Others = Work.ExperimentResultTable.ListHoldersOf(
            Work.TrackStore.ListOtherTracks(*Work.CurrentPlatform), Work.CurrentExperiment->id);
    return holders;
}

// Callers test Any() first, so an empty Others means that the trials are this experiment's own.
QString DesignLocks::TrialHolders::Trials() const {
    // A long list would fill the box.
    constexpr qsizetype kNamed = 3;
    if (Others.isEmpty())
        return "已完成的测试";
    QStringList quoted;
    // first() must not be asked for more names than there are, hence the minimum.
    for (const QString& name : Others.first(std::min(kNamed, Others.size())))
        quoted << "“" + name + "”";
    QString experiments = "实验" + quoted.join("、");
    // The number is the total, not the remainder: five experiments give three quoted names
    // followed by "等5个实验".
    if (Others.size() > kNamed)
        experiments += QString("等%1个实验").arg(Others.size());
    return (Own ? "本实验和" : "") + experiments + "在本平台上已完成的测试";
}
