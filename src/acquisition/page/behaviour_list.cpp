#include "acquisition/page/behaviour_list.h"

#include "base/text.h"

namespace {

enum ListColumn { kChannelColumn, kKindColumn, kTimeColumn, kNameColumn, kDurationColumn };

constexpr int kTimeDecimals = 3;

QString KindText(EventKind kind) {
    switch (kind) {
    case EventKind::ManualKey:
        return "手动记录行为";
    case EventKind::ZoneEntry:
        return "区域行为";
    case EventKind::Exploration:
        return "探索行为";
    }
    return {};
}

}  // namespace

BehaviourList::BehaviourList(QWidget* parent)
    : CMyList({{"通道", 40}, {"行为类型", 70}, {"时间序列(s)", 70}, {"行为", 140}, {"持续时间(s)", 80}}, parent) {
    setObjectName("behaviourList");
    setAccessibleName("行为记录");
}

void BehaviourList::AddBehaviourRow(const QString& channel, const EventLogEntry& event) {
    // A manual event is only known when its key is let go, so it may belong above rows that came meanwhile.
    int row = rowCount();
    while (row > 0 && static_cast<float>(LeadingInt(GetItemText(row - 1, kTimeColumn))) > event.Start)
        --row;

    const bool manual = event.EventType == EventKind::ManualKey;
    InsertRow(row, {channel, KindText(event.EventType), FormatFixed(event.Start, kTimeDecimals), event.Name,
                    manual ? FormatFixed(event.Duration, kTimeDecimals) : QString()});
    // An editable cell would also wake the input method, which then keeps the manual keys to itself.
    for (int column = 0; column < columnCount(); ++column)
        item(row, column)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    setCurrentCell(row, kChannelColumn);
    scrollToItem(currentItem());
}

void BehaviourList::AddLiveRow(const QString& channel, const EventLogEntry& event) {
    while (rowCount() >= kMostLiveRows)
        removeRow(0);
    AddBehaviourRow(channel, event);
}

void BehaviourList::resizeEvent(QResizeEvent* event) {
    CMyList::resizeEvent(event);
    const int sixth = viewport()->width() / 6;
    for (const int column : {kChannelColumn, kKindColumn, kTimeColumn, kDurationColumn})
        setColumnWidth(column, sixth);
    setColumnWidth(kNameColumn, 2 * sixth);
}
