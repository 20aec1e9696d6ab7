#pragma once

#include "controls/views/grid_ctrl.h"
#include "results/table/result_table.h"

/// Shows a ResultTable with merged group headings. Columns grow until no text is cut, and empty cells fill the room
/// that is left.
class ResultsGrid : public CGridCtrl {
public:
    ResultsGrid();

    /// Replaces all that the grid holds. It stays scrolled to where the operator was reading.
    void BuildGrid(const ResultTable& table);

    /// The texts without the empty rows and the column that only fill the room.
    std::vector<QStringList> GetUsedCells() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutGroup(const ColumnGroup& group, int firstColumn);
    int WidthForColumn(const ResultColumn& description, int column) const;
    void FillSpareRoom();

    int UsedColumnCount = 0;
};
