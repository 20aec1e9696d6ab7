#pragma once

#include <functional>
#include <vector>

#include "results/xls/cell_records.h"
#include "results/xls/global_records.h"
#include "results/xls/shared_strings.h"
#include "results/xls/sheet_records.h"
#include "results/xls/sheet_table.h"

// A workbook stream is the globals followed by the worksheets.

/// Records that stand together in the stream. Size and bytes come from one list, so they cannot disagree.
class BiffRecordGroup {
public:
    virtual ~BiffRecordGroup() = default;

    void Write(ByteWriter& out) const;
    qsizetype RecordSize() const;

    using Visitor = std::function<void(const CBiffRecord&)>;

    /// Visits the records in stream order.
    virtual void ForEachRecord(const Visitor& visit) const = 0;
};

struct CBiffWorkbookGlobals : BiffRecordGroup {
    void ForEachRecord(const Visitor& visit) const override;

    CBiffBof Bof{CBiffBof::Substream::Globals};
    CBiffWindow1 Window;
    std::vector<CBiffFont> Fonts;
    std::vector<CBiffXf> Formats;
    std::vector<CBiffStyle> Styles;
    std::vector<CBiffBoundSheet> BoundSheets;
    CBiffSharedStrings SharedStrings;
};

/// Up to 32 neighbouring rows: their ROW records, their cells, and the DBCELL that points to both.
struct CBiffRowBlock : BiffRecordGroup {
    static constexpr int kRows = 32;

    void ForEachRecord(const Visitor& visit) const override;

    /// Fills the DBCELL from the rows and cells.
    void SetDbCell();

    std::vector<CBiffRow> Rows;
    std::vector<CBiffLabelSst> Cells;
    CBiffDbCell DbCell;
};

class CBiffWorksheet : public BiffRecordGroup {
public:
    /// The records for a table's cells. Their texts are added to `strings`.
    CBiffWorksheet(const XlsSheetTable& table, bool selected, CBiffSharedStrings& strings);

    void ForEachRecord(const Visitor& visit) const override;

    /// Fills the INDEX for a sheet that begins at `position` of the stream. The sheet's size stays the same.
    void SetCellIndexPositions(qsizetype position);

private:
    void StoreRow(const XlsSheetTable& table, int row, CBiffSharedStrings& strings);
    void SetDimensions(const XlsSheetTable& table);

    CBiffBof Bof{CBiffBof::Substream::Worksheet};
    CBiffIndex Index;
    CBiffDimensions Dimensions;
    std::vector<CBiffRowBlock> Blocks;
    CBiffWindow2 Window;
};
