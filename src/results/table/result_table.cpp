/*
 * Turns trials into rows of text under two header rows. The constructor settles the list of groups
 * and derives the headers from it; FillRows then appends rows by running the reader of each
 * column. Headers and values walk the same groups in the same order, which keeps them aligned, so
 * the groups must not change once the headers exist.
 */
#include "results/table/result_table.h"

#include "results/table/index_columns.h"

namespace {

// The false marks the column as no number, so ResultsGrid does not take the longest text for the
// widest.
ResultColumn TextColumn(const QString& title, int width, std::function<QString(const ResultRow&)> read) {
    return {title, width, std::move(read), false};
}

ColumnGroup SerialColumns() {
    return {"序号", {{"", 40, [](const ResultRow& row) { return QString::number(row.Serial); }}}};
}

ColumnGroup IdentityColumns() {
    return {"实验信息",
            {TextColumn("实验名称", 65, [](const ResultRow& row) { return row.ExperimentName; }),
             TextColumn("动物名称", 80, [](const ResultRow& row) { return row.Trial.MouseName; }),
             TextColumn("实验轨迹", 100, [](const ResultRow& row) { return row.Trial.TrackName; }),
             TextColumn("通道名称", 100, [](const ResultRow& row) { return row.Trial.ChannelName; }),
             TextColumn("实验日期时间", 140, [](const ResultRow& row) { return row.Trial.TrackDate; })}};
}

ColumnGroup AttributeColumns(const std::vector<CAnimalField>& fields) {
    ColumnGroup group{"动物属性"};
    // Attributes are matched by position: value i of an animal must belong to field i of the
    // platform.
    for (qsizetype i = 0; i < std::ssize(fields); ++i)
        group.Columns.push_back(TextColumn(fields[i].GetTitle(), 65, [i](const ResultRow& row) {
            return row.Animal ? row.Animal->GetAttributeValue(i).value_or(QString()) : QString();
        }));
    return group;
}

// These readers use the segment without a null check. That holds because the group is added only
// for RowKind::TimeSegment, where FillRows passes a segment for each row.
ColumnGroup SegmentColumns() {
    return {"时间分段",
            {TextColumn("分段名", 60, [](const ResultRow& row) { return row.Segment->Segment.Name; }),
             {"开始时间(s)", 80, [](const ResultRow& row) { return QString::number(row.Segment->Segment.Start); }},
             {"终止时间(s)", 80, [](const ResultRow& row) { return QString::number(row.Segment->Segment.End); }}}};
}

}  // namespace

ResultTable::ResultTable(const CPlatform& platform, const IndexChoice& choice, RowKind kind)
    : Platform(platform), Kind(kind), Groups{SerialColumns(), IdentityColumns()} {
    BuildIndexColumns(choice);
    FillHeaderRows();
}

void ResultTable::BuildIndexColumns(const IndexChoice& choice) {
    // Without fields the group would have no columns, yet FillHeaderRows and ResultsGrid need at
    // least one in each group.
    if (Platform.GetFieldCount() > 0)
        Groups.push_back(AttributeColumns(Platform.GetFields()));
    if (Kind == RowKind::TimeSegment)
        Groups.push_back(SegmentColumns());
    Groups.push_back(ArenaColumns(choice.ArenaIndexMask, Platform.GetManualEventNames()));
    if (Platform.Trigger)
        Groups.push_back(TriggerColumns(*Platform.Trigger));
    for (const QString& name : Platform.GetZoneNames())
        Groups.push_back(ZoneColumns(name, choice.ForZone(name)));
    for (const ZoneHandle& zone : Platform.GetInterestZones())
        Groups.push_back(InterestZoneColumns(zone->GetName(), Platform.TrackPosition));
}

void ResultTable::FillHeaderRows() {
    QStringList groupTitles;
    QStringList titles;
    for (const ColumnGroup& group : Groups) {
        groupTitles << group.Title;
        for (const ResultColumn& column : group.Columns)
            titles << column.Title;
        // Pads with empty texts up to the next group's first column. After the serial column and
        // the five of the identity group both lists hold 6 texts, so the next title lands at index
        // 6.
        groupTitles.resize(titles.size());
    }
    Rows = {groupTitles, titles};
}

void ResultTable::FillRows(std::span<const TrialResult> trials, const QString& experimentName,
                           const CExprGroupSet& groups) {
    for (const TrialResult& trial : trials) {
        const AnimalRecord* animal = groups.FindAnimalByName(trial.MouseName);
        const ChannelHandle channel = Platform.FindChannel(trial.ChannelName);
        const auto fill = [&](const TrialResult::SegmentResult* segment) {
            // The header rows are already in Rows, so the first serial is 2 - 2 + 1 = 1. A further
            // call of FillRows counts on from there.
            const int serial = static_cast<int>(Rows.size()) - kHeaderRows + 1;
            FillRow({serial, experimentName, trial, segment, animal, channel.get()});
        };
        if (Kind == RowKind::WholeTrial)
            fill(nullptr);
        else
            for (const TrialResult::SegmentResult& segment : trial.Segments)
                fill(&segment);
    }
}

void ResultTable::FillRow(const ResultRow& row) {
    QStringList texts;
    texts.reserve(Rows.front().size());
    // Unmeasured values add an empty text too, so each row stays as long as the headers.
    for (const ColumnGroup& group : Groups)
        for (const ResultColumn& column : group.Columns)
            texts << column.Read(row);
    Rows.push_back(std::move(texts));
}
