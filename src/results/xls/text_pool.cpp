/*
 * Appends each text to the buffer first and then looks up its written bytes in the slots, so that
 * a new text is already in place.
 */
#include "results/xls/text_pool.h"

#include <utility>

#include <QHashFunctions>

quint32 TextPool::Add(const BiffLongString& text) {
    const qsizetype start = Texts.Size();
    text.Write(Texts);
    const QByteArrayView bytes = Texts.Bytes().sliced(start);
    const quint32 hash = qHash(bytes);

    const size_t mask = Slots.size() - 1;
    size_t place = hash & mask;
    for (; Slots[place].Index != kUnused; place = (place + 1) & mask) {
        if (Slots[place].Hash == hash && BytesOf(Slots[place].Index) == bytes) {
            // The copy is the last thing in the buffer, so cutting it off touches no other text.
            Texts.Truncate(start);
            return Slots[place].Index;
        }
    }

    const quint32 index = Count();
    Slots[place] = {hash, index};
    Ends.push_back(Texts.Size());
    // The 33rd text in 64 slots doubles them to 128. The free slots that remain are what ends a
    // probe.
    if (2 * Ends.size() > Slots.size())
        Grow();
    return index;
}

QByteArrayView TextPool::BytesOf(quint32 index) const {
    const quint32 start = index == 0 ? 0 : Ends[index - 1];
    return Texts.Bytes().sliced(start, Ends[index] - start);
}

void TextPool::Grow() {
    const std::vector<Slot> old = std::exchange(Slots, std::vector<Slot>(2 * Slots.size()));
    const size_t mask = Slots.size() - 1;
    // The stored hashes suffice, and texts need no comparison since they are known to differ.
    for (const Slot& slot : old) {
        if (slot.Index == kUnused)
            continue;
        size_t place = slot.Hash & mask;
        while (Slots[place].Index != kUnused)
            place = (place + 1) & mask;
        Slots[place] = slot;
    }
}
