#pragma once

#include "controls/views/my_list.h"
#include "model/trial/event_log.h"

/// The events of the running tests or of one stored trial, in the order of their seconds.
class BehaviourList : public CMyList {
public:
    explicit BehaviourList(QWidget* parent = nullptr);

    /// How many rows of running tests are kept: minutes of four busy arenas. The trials keep all their events, and
    /// the list shows them in full when a tested trial is chosen.
    static constexpr int kMostLiveRows = 500;

    /// Inserts the event's row, selects it and scrolls to it.
    void AddBehaviourRow(const QString& channel, const EventLogEntry& event);
    /// The same for an event of a running test, which takes the place of the oldest row once there are
    /// kMostLiveRows. Tests may run for hours, and the list must not grow with them.
    void AddLiveRow(const QString& channel, const EventLogEntry& event);
    void Clear() { setRowCount(0); }

protected:
    void resizeEvent(QResizeEvent* event) override;
};
