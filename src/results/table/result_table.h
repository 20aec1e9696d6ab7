#pragma once

#include <span>

#include "results/table/index_choice.h"
#include "results/table/result_column.h"

enum class RowKind {
    WholeTrial,
    TimeSegment,  ///< One row for each trial and time segment.
};

/// The texts of the results: two header rows, then the values. Both are made in one go from one list of columns, which
/// is taken from the platform as it is at that moment.
class ResultTable {
public:
    static constexpr int kHeaderRows = 2;

    /// The columns, without any values yet. The platform must outlive FillRows.
    ResultTable(const CPlatform& platform, const IndexChoice& choice, RowKind kind);

    void FillRows(std::span<const TrialResult> trials, const QString& experimentName, const CExprGroupSet& groups);

    /// From left to right; none is without columns.
    const std::vector<ColumnGroup>& GetGroups() const { return Groups; }
    /// Every row has a text for every column. A group's title stands in its first column only.
    const std::vector<QStringList>& GetRows() const { return Rows; }

private:
    void BuildIndexColumns(const IndexChoice& choice);
    void FillHeaderRows();
    void FillRow(const ResultRow& row);

    const CPlatform& Platform;
    RowKind Kind;
    std::vector<ColumnGroup> Groups;
    std::vector<QStringList> Rows;
};
