#pragma once

#include "results/table/index_choice.h"
#include "results/table/result_column.h"

// The columns of the behavioural indices. Each finds its value by name in the row's own trial: channels may hold their
// zones and keys in any order.

constexpr auto kWholeArenaTitle = "总区域";

/// What the operator chooses from, in the order of an IndexSelection's bits.
QStringList ArenaIndexLabels();
QStringList ZoneIndexLabels();

ColumnGroup ArenaColumns(IndexSelection options, const QStringList& eventKeyNames);
ColumnGroup TriggerColumns(const CEventOption& trigger);
ColumnGroup ZoneColumns(const QString& zoneName, IndexSelection options);
ColumnGroup InterestZoneColumns(const QString& zoneName, BQ_DETECT_POSITION trackPosition);
