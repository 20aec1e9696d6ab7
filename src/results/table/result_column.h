#pragma once

#include <functional>

#include "model/groups.h"
#include "results/table/trial_result.h"

/// What the cells of one row are read from.
struct ResultRow {
    /// The indices of the row's span of time; null when there are none.
    const CTrackPass* GetIndices() const {
        return !Segment ? &Trial.Indices : Segment->Indices ? &*Segment->Indices : nullptr;
    }

    int Serial;
    const QString& ExperimentName;
    const TrialResult& Trial;
    const TrialResult::SegmentResult* Segment;  ///< Null in the row of a whole trial.
    const AnimalRecord* Animal;                 ///< Null when the groups no longer have it.
    const CPlatformChannel* Channel;            ///< Null when the platform no longer has it.
};

/// A heading together with the way its value is read, so that the two cannot drift apart.
struct ResultColumn {
    QString Title;
    int Width = 0;  ///< The least, in pixels.
    /// An empty text for what was not measured.
    std::function<QString(const ResultRow&)> Read;
    bool IsNumber = true;
};

using ColumnList = std::vector<ResultColumn>;

/// Neighbouring columns under one heading of the upper header row.
struct ColumnGroup {
    QString Title;
    ColumnList Columns;
};
