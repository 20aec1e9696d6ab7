#include "results/xls/shared_strings.h"

namespace {

/// The character count and the option byte.
constexpr qsizetype kStringHeaderSize = 3;
/// With fewer bytes left in a record, a string that does not fit begins in the next one and is not split.
constexpr qsizetype kLeastRoomToSplit = 12;

qsizetype RoomInRecord(const BiffData& out) {
    return (out.SplitOffsets.empty() ? 0 : out.SplitOffsets.back()) + kMaxRecordData - out.Size();
}

void WriteString(BiffData& out, const BiffLongString& text) {
    const qsizetype length = text.Length();
    const qsizetype room = RoomInRecord(out);
    if (kStringHeaderSize + length * text.UnitSize() > room && room < kLeastRoomToSplit)
        out.SplitOffsets.push_back(out.Size());

    // Every piece begins with the option byte. Readers decode the pieces one by one, so each has whole characters.
    out.Put(quint16(length));
    for (qsizetype first = 0;;) {
        out.Put(text.Option());
        const qsizetype end = text.CutBefore(first + RoomInRecord(out) / text.UnitSize());
        text.WriteCharacters(out, first, end);
        if (end == length)
            return;
        out.SplitOffsets.push_back(out.Size());
        first = end;
    }
}

}  // namespace

quint32 CBiffSharedStrings::Add(const BiffLongString& text) {
    ++TextCellCount;
    quint32& index = Indexes[text];
    if (Indexes.size() > std::ssize(Strings)) {
        index = Strings.size();
        Strings.push_back(text);
    }
    return index;
}

void CBiffSharedStrings::WriteData(BiffData& out) const {
    out.Put(TextCellCount, quint32(Strings.size()));
    for (const BiffLongString& text : Strings)
        WriteString(out, text);
}
