#pragma once

#include "results/xls/biff_record.h"
#include "results/xls/text_pool.h"

/// The shared string table (SST): every distinct text of the workbook once, in the order of first use.
class CBiffSharedStrings : public CBiffRecord {
public:
    CBiffSharedStrings() : CBiffRecord(0x00FC) {}

    /// Counts one more cell with this text, and returns the text's index.
    quint32 Add(const BiffLongString& text);

private:
    void WriteData(BiffData& out) const override;

    quint32 TextCellCount = 0;
    TextPool Strings;
};
