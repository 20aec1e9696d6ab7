#pragma once

#include <algorithm>
#include <optional>
#include <vector>

/// A manual event key that is being held down.
struct KeyPress {
    char Key = 0;  ///< An upper-case letter.
    int Channel = -1;
    float PressTime = 0;  ///< Seconds on the source's clock.
};

/// The keys that are down, each at most once, in the order in which they were pressed.
class CKeyPressList {
public:
    /// A key that is down already keeps its first press.
    void AddUnique(const KeyPress& press) {
        if (Find(press.Key) == Presses.end())
            Presses.push_back(press);
    }

    /// Removes the key's press and returns it; nothing when the key is not down.
    std::optional<KeyPress> Take(char key) {
        const auto found = Find(key);
        if (found == Presses.end())
            return std::nullopt;
        const KeyPress press = *found;
        Presses.erase(found);
        return press;
    }

    std::vector<KeyPress> List() const { return Presses; }

private:
    std::vector<KeyPress>::iterator Find(char key) { return std::ranges::find(Presses, key, &KeyPress::Key); }

    std::vector<KeyPress> Presses;
};
