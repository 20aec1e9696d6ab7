#pragma once

#include <bit>
#include <vector>

#include "results/xls/biff_record.h"

// The records that hold the values of cells. The results are exported as texts, in LABELSST records.

/// What every record of a single cell begins with.
struct BiffCell : CBiffRecord {
    using CBiffRecord::CBiffRecord;

    quint16 Row = 0;
    quint16 Column = 0;
    quint16 XfIndex = 0;
};

/// A cell that holds one of the shared strings.
struct CBiffLabelSst : BiffCell {
    CBiffLabelSst() : BiffCell(0x00FD) {}
    void WriteData(BiffData& out) const override { out.Put(Row, Column, XfIndex, StringIndex); }

    quint32 StringIndex = 0;
};

/// A cell with a format but no value.
struct CBiffBlank : BiffCell {
    CBiffBlank() : BiffCell(0x0201) {}
    void WriteData(BiffData& out) const override { out.Put(Row, Column, XfIndex); }
};

/// A truth value or an error code.
struct CBiffBoolErr : BiffCell {
    CBiffBoolErr() : BiffCell(0x0205) {}
    void WriteData(BiffData& out) const override { out.Put(Row, Column, XfIndex, Value, quint8(IsError)); }

    quint8 Value = 0;
    bool IsError = false;
};

struct CBiffNumber : BiffCell {
    CBiffNumber() : BiffCell(0x0203) {}
    void WriteData(BiffData& out) const override { out.Put(Row, Column, XfIndex, std::bit_cast<quint64>(Value)); }

    double Value = 0;
};

/// A number in the packed four-byte form.
struct CBiffRk : BiffCell {
    CBiffRk() : BiffCell(0x027E) {}
    void WriteData(BiffData& out) const override { out.Put(Row, Column, XfIndex, RkValue); }

    quint32 RkValue = 0;
};

/// Neighbouring blank cells of one row.
struct CBiffMulBlank : CBiffRecord {
    CBiffMulBlank() : CBiffRecord(0x00BE) {}
    void WriteData(BiffData& out) const override {
        out.Put(Row, FirstColumn, XfIndexes, quint16(FirstColumn + XfIndexes.size() - 1));
    }

    quint16 Row = 0;
    quint16 FirstColumn = 0;
    std::vector<quint16> XfIndexes;
};

/// Neighbouring packed numbers of one row.
struct CBiffMulRk : CBiffRecord {
    struct Cell {
        quint16 XfIndex = 0;
        quint32 RkValue = 0;
    };

    CBiffMulRk() : CBiffRecord(0x00BD) {}
    void WriteData(BiffData& out) const override {
        out.Put(Row, FirstColumn);
        for (const Cell& cell : Cells)
            out.Put(cell.XfIndex, cell.RkValue);
        out.Put(quint16(FirstColumn + Cells.size() - 1));
    }

    quint16 Row = 0;
    quint16 FirstColumn = 0;
    std::vector<Cell> Cells;
};
