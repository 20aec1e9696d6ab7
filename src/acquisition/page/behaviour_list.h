#pragma once

#include "controls/views/my_list.h"
#include "model/trial/event_log.h"

/// The events of the running tests or of one stored trial, in the order of their seconds.
class BehaviourList : public CMyList {
public:
    explicit BehaviourList(QWidget* parent = nullptr);

    /// Inserts the event's row, selects it and scrolls to it.
    void AddBehaviourRow(const QString& channel, const EventLogEntry& event);
    void Clear() { setRowCount(0); }

protected:
    void resizeEvent(QResizeEvent* event) override;
};
