#pragma once

#include <vector>

#include "results/xls/biff_text.h"

/// Numbers distinct texts in the order of their first use, and keeps them in their written form.
///
/// Nearly every cell of a large export is a text of its own. A general hash map of half a million strings spends
/// its time waiting for memory, so the texts lie in one buffer and the table holds only small slots.
class TextPool {
public:
    /// Returns the text's index.
    quint32 Add(const BiffLongString& text);

    quint32 Count() const { return Ends.size(); }
    qsizetype ByteCount() const { return Texts.Size(); }

    /// A text's length, option byte and characters.
    QByteArrayView BytesOf(quint32 index) const;

private:
    static constexpr quint32 kUnused = 0xFFFFFFFF;
    static constexpr size_t kFirstSlotCount = 64;

    struct Slot {
        quint32 Hash = 0;
        quint32 Index = kUnused;
    };

    void Grow();

    ByteWriter Texts;
    /// Where each text ends in `Texts`.
    std::vector<quint32> Ends;
    /// Probed linearly. Their number is a power of two, and at most half of them are used.
    std::vector<Slot> Slots = std::vector<Slot>(kFirstSlotCount);
};
