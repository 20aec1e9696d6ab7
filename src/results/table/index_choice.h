#pragma once

#include <map>

#include <QString>

/// Which of a list of optional indices are chosen: bit i stands for entry i of the list.
struct IndexSelection {
    bool Has(qsizetype index) const { return (Bits >> index) & 1; }
    void Add(qsizetype index) { Bits |= 1u << index; }

    unsigned Bits = 0;
};

/// The optional indices that the operator wants to see.
struct IndexChoice {
    IndexSelection ForZone(const QString& name) const {
        const auto mask = ZoneIndexMasks.find(name);
        return mask == ZoneIndexMasks.end() ? IndexSelection() : mask->second;
    }

    IndexSelection ArenaIndexMask;                     ///< Over ArenaIndexLabels.
    std::map<QString, IndexSelection> ZoneIndexMasks;  ///< Over ZoneIndexLabels, by the zone's name.
};
