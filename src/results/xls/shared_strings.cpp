#include "results/xls/shared_strings.h"

namespace {

/// A string is its length in two bytes, its option byte and its characters.
constexpr qsizetype kOptionOffset = 2;
constexpr qsizetype kStringHeaderSize = 3;
/// With fewer bytes left in a record, a string that does not fit begins in the next one and is not split.
constexpr qsizetype kLeastRoomToSplit = 12;

qsizetype RoomInRecord(const BiffData& out) {
    return (out.SplitOffsets.empty() ? 0 : out.SplitOffsets.back()) + kMaxRecordData - out.Size();
}

/// How many bytes of UTF-16 text, which is longer than `room`, fit into it as whole characters.
qsizetype WholeCharacterBytes(QByteArrayView characters, qsizetype room) {
    const qsizetype size = room - room % 2;
    return QChar::isHighSurrogate(qFromLittleEndian<quint16>(characters.data() + size - 2)) ? size - 2 : size;
}

void WriteString(BiffData& out, QByteArrayView string) {
    if (const qsizetype room = RoomInRecord(out); string.size() > room && room < kLeastRoomToSplit)
        out.SplitOffsets.push_back(out.Size());
    out.Put(string.first(kStringHeaderSize));

    // Readers decode the pieces of a split string one by one, so each has the option byte and whole characters.
    const quint8 option = string[kOptionOffset];
    QByteArrayView rest = string.sliced(kStringHeaderSize);
    while (rest.size() > RoomInRecord(out)) {
        const qsizetype size = option == kWideText ? WholeCharacterBytes(rest, RoomInRecord(out)) : RoomInRecord(out);
        out.Put(rest.first(size));
        out.SplitOffsets.push_back(out.Size());
        out.Put(option);
        rest = rest.sliced(size);
    }
    out.Put(rest);
}

}  // namespace

quint32 CBiffSharedStrings::Add(const BiffLongString& text) {
    ++TextCellCount;
    return Strings.Add(text);
}

void CBiffSharedStrings::WriteData(BiffData& out) const {
    out.Put(TextCellCount, Strings.Count());
    // At most one option byte is added for each string, unless strings are longer than a record.
    out.Reserve(out.Size() + Strings.ByteCount() + Strings.Count());
    for (quint32 index = 0; index < Strings.Count(); ++index)
        WriteString(out, Strings.BytesOf(index));
}
