/*
 * Keeps one entry per letter at a fixed index, which IndexOf derives whenever a caller names a key
 * by its letter. A key that is not in use keeps its place and its texts; the lists of enabled keys
 * and names pass over it.
 */
#include "model/platform/event_key_set.h"

#include <optional>

#include "base/text.h"

namespace {

std::optional<int> IndexOf(char letter) {
    // Both 'c' and 'C' give 2. The '[' after 'Z' gives 26 and a digit gives a negative number, so
    // both fail the range check.
    const int index = letter - (letter >= 'a' ? 'a' : 'A');
    if (index < 0 || index >= CEventKeySet::kKeyCount)
        return std::nullopt;
    return index;
}

}  // namespace

CEventKeySet::CEventKeySet() {
    char letter = 'A';
    for (EventKeyEntry& entry : Entries)
        entry.Key = letter++;
}

bool CEventKeySet::IsEnabled(char letter) const {
    // The index is tested first because Get throws for anything but a letter.
    return IndexOf(letter) && Get(letter).Check;
}

void CEventKeySet::Set(bool check, char letter, const QString& name, const QString& description) {
    if (const auto index = IndexOf(letter))
        Entries[*index] = {check, letter, CutToBytes(name, EventKeyEntry::kMaxNameBytes),
                           CutToBytes(description, EventKeyEntry::kMaxDiscriptionBytes)};
}

const EventKeyEntry& CEventKeySet::Get(char letter) const {
    return Entries[IndexOf(letter).value()];
}

std::vector<char> CEventKeySet::EnabledKeys() const {
    std::vector<char> keys;
    for (const EventKeyEntry& entry : Entries)
        if (entry.Check)
            keys.push_back(entry.Key);
    return keys;
}

// The order is that of EnabledKeys, so names and keys pair up by position. A name given to two
// enabled keys appears twice.
QStringList CEventKeySet::EnabledNames() const {
    QStringList names;
    for (const EventKeyEntry& entry : Entries)
        if (entry.Check)
            names << entry.Name;
    return names;
}
