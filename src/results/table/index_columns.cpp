/*
 * Builds the column groups of the behavioural indices, where a column pairs a title and a width
 * with a function that reads one cell from a ResultRow. Those functions run long after the
 * builders have returned, so they hold names and field pointers by value and look up the zone or
 * track record afresh for each cell. A lookup that finds no usable record gives an empty text;
 * otherwise Format turns the field into text. The option tables supply both the labels on offer
 * and the chosen columns, which ties each bit of an IndexSelection to one entry.
 */
#include "results/table/index_columns.h"

#include <limits>

#include "base/text.h"

namespace {

constexpr int kDecimals = 2;
constexpr int kArenaOptionWidth = 120;
constexpr int kZoneOptionWidth = 130;

QString Format(int count) {
    return QString::number(count);
}

QString Format(float value) {
    if (value == kNotYet)
        return {};
    return FormatFixed(value, kDecimals);
}

// The type of Field picks the overload of Format: an int is printed whole, a float with kDecimals
// places or as an empty text for kNotYet.
template <auto Field>
QString Value(const ZoneStatistics& record) {
    return Format(record.*Field);
}

/// A plain 0 while no visit has been timed.
template <auto Field>
QString VisitDuration(const ZoneStatistics& record) {
    // The longest visit is tested even when Field is the shortest, so both columns turn to 0
    // together. Format(0) takes the int overload and thus prints no decimals.
    return record.MaxVisitDuration == ZoneStatistics::kNoLongestVisit ? Format(0) : Format(record.*Field);
}

using StatisticsReader = QString (*)(const ZoneStatistics&);

// The position of an entry in its table is its bit in an IndexSelection. Reordering a table
// therefore changes what an existing mask selects.
struct OptionalIndex {
    const char* Label;
    const char* Title;
    StatisticsReader Read;
};

constexpr OptionalIndex kArenaOptions[] = {
    {"最大速度", "最大速度(mm/s)", Value<&ZoneStatistics::MaxSpeed>},
    {"静止时间百分比", "静止时间比例(%)", Value<&ZoneStatistics::StillDurationRate>},
};
/// The last option of the arena stands for a column per key.
constexpr qsizetype kKeyDurationsOption = std::ssize(kArenaOptions);

// A mask of 9 has bits 0 and 3 set and so adds the columns 路程比例(%) and 最长访问时间(s), in that order.
constexpr OptionalIndex kZoneOptions[] = {
    {"路程百分比", "路程比例(%)", Value<&ZoneStatistics::DistanceRate>},
    {"持续时间百分比", "持续时间比例(%)", Value<&ZoneStatistics::DurationRate>},
    {"静止时间百分比", "静止时间比例(%)", Value<&ZoneStatistics::StillDurationRate>},
    {"最长访问时间", "最长访问时间(s)", VisitDuration<&ZoneStatistics::MaxVisitDuration>},
    {"最短访问时间", "最短访问时间(s)", VisitDuration<&ZoneStatistics::MinVisitDuration>},
    {"首次离开时间", "首次离开时间(s)", Value<&ZoneStatistics::FirstLeaveTime>},
    {"首次进入前路程", "首次进入前路程(mm)", Value<&ZoneStatistics::LatencyDistance>},
};

QStringList LabelsOf(std::span<const OptionalIndex> options) {
    QStringList labels;
    for (const OptionalIndex& option : options)
        labels << option.Label;
    return labels;
}

// A trial that is read back starts from fresh records, and keeps them where the database holds nothing. Their zeros
// are not measurements. They are told from real records by what every finished trial has: a duration and latencies.

const ZoneStatistics* FindTrack(const ResultRow& row) {
    const CTrackPass* indices = row.GetIndices();
    if (!indices)
        return nullptr;
    const ZoneStatistics& track = indices->GetTrackStatistics();
    // Only the row of a whole trial is put to this test. A segment's record is returned even with
    // a duration of 0.
    return !row.Segment && track.Duration == 0 && row.Trial.TrackDuration > 0 ? nullptr : &track;
}

const ZoneStatistics* FindZone(const ResultRow& row, const QString& recordName) {
    const CTrackPass* indices = row.GetIndices();
    const ZoneStatistics* zone = indices ? indices->GetStatisticsByName(recordName) : nullptr;
    // The record of the whole track does not count as a zone. Without this comparison its numbers
    // could stand under the zone's heading.
    if (!zone || zone == &indices->GetTrackStatistics())
        return nullptr;
    // In a segment's row a zone without a latency keeps its other values, and Format leaves the
    // latency cell empty.
    return !row.Segment && zone->Latency == kNotYet ? nullptr : zone;
}

const CInterestAreaIndex* FindInterestZone(const ResultRow& row, const QString& name) {
    const CTrackPass* indices = row.GetIndices();
    const CInterestAreaIndex* index = indices ? indices->FindInterestIndex(name) : nullptr;
    return index && !row.Segment && index->Latency == kNotYet ? nullptr : index;
}

/// Collects the columns that read one ZoneStatistics of a row.
class StatisticsColumns {
public:
    using Finder = std::function<const ZoneStatistics*(const ResultRow&)>;

    explicit StatisticsColumns(Finder find) : Find(std::move(find)) {}

    void Add(const QString& title, int width, StatisticsReader read) {
        // The lambda copies the finder and the reader, so a column stays usable after this object
        // is gone.
        Columns.push_back({title, width, [find = Find, read](const ResultRow& row) {
                               const ZoneStatistics* record = find(row);
                               return record ? read(*record) : QString();
                           }});
    }

    // Columns follow the order of the table. Bits past its end are ignored, which leaves
    // kKeyDurationsOption to ArenaColumns.
    void AddChosen(std::span<const OptionalIndex> options, IndexSelection chosen, int width) {
        for (qsizetype i = 0; i < std::ssize(options); ++i)
            if (chosen.Has(i))
                Add(options[i].Title, width, options[i].Read);
    }

    ColumnList Columns;

private:
    Finder Find;
};

// A whole trial gets the largest int as its end, so that the same event queries serve both kinds
// of row.
TimeSegment WindowOf(const ResultRow& row) {
    return row.Segment ? row.Segment->Segment : TimeSegment{.End = std::numeric_limits<int>::max()};
}

QString KeyCount(const ResultRow& row, const QString& name) {
    // A whole trial shows an empty cell for a key that its channel lacks, as a 0 would look like a
    // count. A segment's row skips that check and shows whatever the window holds.
    if (!row.Trial.Events || !row.Channel || (!row.Segment && !row.Channel->HasEventName(name)))
        return {};
    const TimeSegment window = WindowOf(row);
    return Format(row.Trial.Events->CountInWindow(name, window.Start, window.End));
}

QString KeyDuration(const ResultRow& row, const QString& name) {
    // The position among the enabled keys also indexes the result of DurationsByKey, so both must
    // come from the row's own channel. A missing channel or key gives -1 and is turned away before
    // the subscript.
    const qsizetype key = row.Channel ? row.Channel->EventKeys.EnabledNames().indexOf(name) : -1;
    if (!row.Trial.Events || key < 0)
        return {};
    const TimeSegment window = WindowOf(row);
    return Format(row.Trial.Events->DurationsByKey(*row.Channel, window.Start, window.End)[key]);
}

/// Contacts are counted for the head or for the body, never for both. Until the indices are refreshed, a trial that
/// was analysed in the other mode has none of the kind that the heading names.
bool CountsContactsOf(const CInterestAreaIndex& index, BQ_DETECT_POSITION trackPosition) {
    // A stored trial does not say in which mode it was analysed, but its contacts do.
    const int others = trackPosition == BQ_DETECT_POSITION::ThreePoint ? index.TouchTimes : index.HeadTouchTimes;
    // With ThreePoint and a TouchTimes of 4 the answer is false and the cell stays empty. An index
    // with no contacts of either kind passes if its mode matches, and its count shows as 0.
    return index.GetTrackPosition() == trackPosition && others == 0;
}

}  // namespace

// The extra label must stay directly behind those of kArenaOptions: with two entries there it
// lands at position 2, the value of kKeyDurationsOption.
QStringList ArenaIndexLabels() {
    return LabelsOf(kArenaOptions) << "手动持续时间";
}

QStringList ZoneIndexLabels() {
    return LabelsOf(kZoneOptions);
}

// Two keys and all options ticked give ten columns: four fixed, two from kArenaOptions, two counts
// and two durations.
ColumnGroup ArenaColumns(IndexSelection options, const QStringList& eventKeyNames) {
    StatisticsColumns track(FindTrack);
    track.Add("总路程(mm)", 75, Value<&ZoneStatistics::Distance>);
    track.Add("总时间(s)", 75, Value<&ZoneStatistics::Duration>);
    track.Add("平均速度(mm/s)", 100, Value<&ZoneStatistics::Speed>);
    track.Add("静止时间(s)", 80, Value<&ZoneStatistics::Immobility>);
    track.AddChosen(kArenaOptions, options, kArenaOptionWidth);

    ColumnList columns = std::move(track.Columns);
    for (const QString& name : eventKeyNames)
        columns.push_back({name + "次数", 75, [name](const ResultRow& row) { return KeyCount(row, name); }});
    if (options.Has(kKeyDurationsOption))
        for (const QString& name : eventKeyNames)
            columns.push_back({name + "持续时间(s)", kArenaOptionWidth,
                               [name](const ResultRow& row) { return KeyDuration(row, name); }});
    return {kWholeArenaTitle, std::move(columns)};
}

// The latency belongs to the trial, so each of its segment rows repeats the same value.
ColumnGroup TriggerColumns(const CEventOption& trigger) {
    return {"触发选项:" + trigger.EventName,
            {{"成功潜伏期(s)", 130, [](const ResultRow& row) { return Format(row.Trial.TriggerLatency); }}}};
}

ColumnGroup ZoneColumns(const QString& zoneName, IndexSelection options) {
    StatisticsColumns zone(
        [recordName = CutToBytes(zoneName, kNameBytes)](const ResultRow& row) { return FindZone(row, recordName); });
    zone.Add("路程(mm)", 70, Value<&ZoneStatistics::Distance>);
    zone.Add("持续时间(s)", 80, Value<&ZoneStatistics::Duration>);
    zone.Add("平均速度(mm/s)", 100, Value<&ZoneStatistics::Speed>);
    zone.Add("进入次数", 75, Value<&ZoneStatistics::Visits>);
    zone.Add("潜伏期(s)", 80, Value<&ZoneStatistics::Latency>);
    zone.Add("静止时间(s)", 80, Value<&ZoneStatistics::Immobility>);
    zone.AddChosen(kZoneOptions, options, kZoneOptionWidth);
    return {zoneName, std::move(zone.Columns)};
}

ColumnGroup InterestZoneColumns(const QString& zoneName, BQ_DETECT_POSITION trackPosition) {
    const auto measure = [zoneName](float InterestValues::*field) {
        return [=](const ResultRow& row) {
            const CInterestAreaIndex* index = FindInterestZone(row, zoneName);
            return index ? Format(index->GetValues().*field) : QString();
        };
    };
    const auto distance = [zoneName](float InterestValues::*field) {
        return [=](const ResultRow& row) {
            const CInterestAreaIndex* index = FindInterestZone(row, zoneName);
            if (!index)
                return QString();
            // A minimum above the maximum means that no distance was sampled. All three distance
            // columns then format 0 instead of the values held.
            const bool sampled = index->MinDistance <= index->MaxDistance;
            return Format(sampled ? index->GetValues().*field : 0.0f);
        };
    };
    // The parameter is generic because counts and durations are members of different types.
    const auto contacts = [=](auto field) {
        return [=](const ResultRow& row) {
            const CInterestAreaIndex* index = FindInterestZone(row, zoneName);
            return index && CountsContactsOf(*index, trackPosition) ? Format(index->GetValues().*field) : QString();
        };
    };
    // In a segment's row too it is the latency of the whole trial, so the mode of that analysis counts.
    const auto latency = [=](float InterestValues::*field) {
        return [read = contacts(field)](ResultRow row) {
            // Clearing the segment in this copy makes GetIndices return the indices of the whole
            // trial, and FindInterestZone applies its whole-trial test. The caller's row keeps its
            // segment for the other columns.
            row.Segment = nullptr;
            return read(row);
        };
    };

    ColumnList columns;
    if (trackPosition == BQ_DETECT_POSITION::ThreePoint)
        columns = {{"头部接触次数", 100, contacts(&InterestValues::HeadTouchTimes)},
                   {"头部接触时间(s)", 100, contacts(&InterestValues::HeadTouchDuration)},
                   {"潜伏期(s)", 80, latency(&InterestValues::HeadLatency)}};
    else
        columns = {{"接触次数", 80, contacts(&InterestValues::TouchTimes)},
                   {"接触持续时间(s)", 100, contacts(&InterestValues::TouchDuration)},
                   {"潜伏期(s)", 80, latency(&InterestValues::Latency)}};
    columns.insert(columns.end(), {{"平均距离(mm)", 85, distance(&InterestValues::AverageDistance)},
                                   {"最大距离(mm)", 85, distance(&InterestValues::MaxDistance)},
                                   {"最小距离(mm)", 85, distance(&InterestValues::MinDistance)},
                                   {"接近时间(s)", 80, measure(&InterestValues::MovingTowordsTime)},
                                   {"爬上物体时间(s)", 100, measure(&InterestValues::OccupyDuration)}});
    return {zoneName, std::move(columns)};
}
