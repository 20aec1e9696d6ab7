#pragma once

#include <vector>

#include "results/xls/byte_writer.h"

/// The most data that one record holds; the rest goes into CONTINUE records.
constexpr qsizetype kMaxRecordData = 8224;

/// The data of a record, without the headers that frame it in the stream.
struct BiffData : ByteWriter {
    /// Where CONTINUE records begin. Without any, long data is cut wherever a record is full.
    std::vector<qsizetype> SplitOffsets;
};

/// One record of a BIFF8 workbook stream. Each kind states its code and its fields; the framing is done here.
class CBiffRecord {
public:
    explicit CBiffRecord(quint16 code) : Code(code) {}
    virtual ~CBiffRecord() = default;

    /// Appends the record with its CONTINUE records.
    void Write(ByteWriter& out) const;

    /// How many bytes Write appends.
    qsizetype RecordSize() const;

private:
    virtual void WriteData(BiffData&) const {}
    BiffData Encode() const;

    quint16 Code;
};

/// The record that ends the globals and every worksheet.
inline const CBiffRecord kBiffEndOfFile(0x000A);

/// Fields that have no meaning and must be zero.
constexpr quint8 kReserved8 = 0;
constexpr quint16 kReserved16 = 0;
constexpr quint32 kReserved32 = 0;
