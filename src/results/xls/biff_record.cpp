/*
 * Frames the data that a record kind supplies as one record and a CONTINUE record per split
 * offset, with Write and RecordSize both working from Encode so that their sizes agree.
 */
#include "results/xls/biff_record.h"

namespace {

constexpr quint16 kContinueCode = 0x003C;
/// The code and the length of the data.
constexpr qsizetype kHeaderSize = 4;

}  // namespace

void CBiffRecord::Write(ByteWriter& out) const {
    const BiffData data = Encode();
    quint16 code = Code;
    qsizetype start = 0;
    const auto writeUpTo = [&](qsizetype end) {
        out.Put(code, quint16(end - start), data.Bytes().sliced(start, end - start));
        code = kContinueCode;
        start = end;
    };
    for (const qsizetype offset : data.SplitOffsets)
        writeUpTo(offset);
    // The last piece has no offset of its own; without splits it is the whole record, even when
    // empty.
    writeUpTo(data.Size());
}

qsizetype CBiffRecord::RecordSize() const {
    const BiffData data = Encode();
    return data.Size() + kHeaderSize * (1 + std::ssize(data.SplitOffsets));
}

BiffData CBiffRecord::Encode() const {
    BiffData data;
    WriteData(data);
    if (data.SplitOffsets.empty()) {
        // Data of 8224 bytes gets no split, and 8225 bytes get one at 8224.
        for (qsizetype offset = kMaxRecordData; offset < data.Size(); offset += kMaxRecordData)
            data.SplitOffsets.push_back(offset);
    }
    return data;
}
