#pragma once

#include <array>
#include <vector>

#include <QStringList>

/// A letter with which the operator records a behaviour by hand.
struct EventKeyEntry {
    static constexpr int kMaxNameBytes = 49;
    static constexpr int kMaxDiscriptionBytes = 256;

    bool Check = false;  ///< The key is in use.
    char Key = 0;
    QString Name;
    QString Discription;

    bool operator==(const EventKeyEntry&) const = default;
};

/// The 26 manual event keys of a channel. Letters count without case.
class CEventKeySet {
public:
    static constexpr int kKeyCount = 26;

    CEventKeySet();

    /// False for anything but a letter.
    bool IsEnabled(char letter) const;
    /// Cuts the texts to their fields. Does nothing for anything but a letter.
    void Set(bool check, char letter, const QString& name, const QString& description);
    /// Throws for anything but a letter.
    const EventKeyEntry& Get(char letter) const;

    /// From A to Z.
    std::vector<char> EnabledKeys() const;
    QStringList EnabledNames() const;

    bool operator==(const CEventKeySet&) const = default;

private:
    std::array<EventKeyEntry, kKeyCount> Entries;
};
