#pragma once

#include <algorithm>
#include <optional>
#include <vector>

/// A press of a manual event key that is not logged yet. Times are seconds on the source's clock.
struct KeyPress {
    char Key = 0;  ///< An upper-case letter.
    int Channel = -1;
    double PressTime = 0;
    std::optional<double> LiftTime;
};

/// The pending presses, at most one a key, in the order in which they were made.
class CKeyPressList {
public:
    /// Null when the key is not pending.
    KeyPress* Find(char key) {
        const auto found = std::ranges::find(Presses, key, &KeyPress::Key);
        return found == Presses.end() ? nullptr : &*found;
    }

    /// A key that is pending keeps its first press.
    void AddUnique(const KeyPress& press) {
        if (!Find(press.Key))
            Presses.push_back(press);
    }

    /// Removes the key's press and returns it.
    std::optional<KeyPress> Take(char key) {
        const KeyPress* found = Find(key);
        if (!found)
            return std::nullopt;
        const KeyPress press = *found;
        Presses.erase(Presses.begin() + (found - Presses.data()));
        return press;
    }

    /// A copy, so that they can be taken one by one.
    std::vector<KeyPress> List() const { return Presses; }

private:
    std::vector<KeyPress> Presses;
};
