#pragma once

#include <vector>

#include "results/xls/biff_record.h"

// The records of a worksheet. Rows and columns count from 0, and an end is the last one plus 1.

/// Lets a reader jump to a block of rows.
struct CBiffIndex : CBiffRecord {
    CBiffIndex() : CBiffRecord(0x020B) {}
    void WriteData(BiffData& out) const override {
        out.Put(kReserved32, FirstRow, RowEnd, kReserved32, DbCellPositions);
    }

    quint32 FirstRow = 0;
    quint32 RowEnd = 0;
    /// The stream position of each row block's DBCELL.
    std::vector<quint32> DbCellPositions;
};

/// The used part of the sheet.
struct CBiffDimensions : CBiffRecord {
    CBiffDimensions() : CBiffRecord(0x0200) {}
    void WriteData(BiffData& out) const override { out.Put(FirstRow, RowEnd, FirstColumn, ColumnEnd, kReserved16); }

    quint32 FirstRow = 0;
    quint32 RowEnd = 0;
    quint16 FirstColumn = 0;
    quint16 ColumnEnd = 0;
};

struct CBiffRow : CBiffRecord {
    CBiffRow(quint16 row, quint16 columnEnd) : CBiffRecord(0x0208), Row(row), ColumnEnd(columnEnd) {}
    void WriteData(BiffData& out) const override {
        out.Put(Row, FirstColumn, ColumnEnd, Height, kReserved16, kReserved16, OptionsAndXf);
    }

    quint16 Row;
    quint16 FirstColumn = 0;
    quint16 ColumnEnd;
    quint16 Height = 255;  ///< In 1/20 point.
    quint32 OptionsAndXf = 0;
};

/// Ends a block of rows, and leads back to its ROW records and to each row's cells.
struct CBiffDbCell : CBiffRecord {
    CBiffDbCell() : CBiffRecord(0x00D7) {}
    void WriteData(BiffData& out) const override { out.Put(FirstRowDistance, CellOffsets); }

    quint32 FirstRowDistance = 0;
    /// For each ROW record, the bytes to its first cell from that of the row before. The first offset counts from
    /// the end of the first ROW record.
    std::vector<quint16> CellOffsets;
};

/// How the sheet is shown.
struct CBiffWindow2 : CBiffRecord {
    static constexpr quint16 kSelected = 0x0200;

    CBiffWindow2() : CBiffRecord(0x023E) {}
    void WriteData(BiffData& out) const override {
        out.Put(Options, TopRow, LeftColumn, GridColorIndex, kReserved16, PageBreakZoom, NormalZoom, kReserved32);
    }

    quint16 Options = 0x06B6;  ///< Selected, with grid lines and headings.
    quint16 TopRow = 0;
    quint16 LeftColumn = 0;
    quint16 GridColorIndex = 64;
    quint16 PageBreakZoom = 0;
    quint16 NormalZoom = 0;
};
