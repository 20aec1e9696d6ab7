#pragma once

#include <algorithm>
#include <optional>
#include <vector>

/// A press of a manual event key that is not logged yet. Times are seconds on the source's clock, of the moments at
/// which the key went down and came up.
struct KeyPress {
    char Key = 0;  ///< An upper-case letter.
    int Channel = -1;
    double PressTime = 0;
    std::optional<double> LiftTime;
    /// The key is up for good, and its event waits only for its trial to reach LiftTime.
    bool Up = false;
};

/// The pending presses, in the order in which they were made: at most one a key that is still held, and any number
/// that are up and wait to be logged.
class CKeyPressList {
public:
    /// The key's press that is still held; null when there is none.
    KeyPress* FindHeld(char key) {
        const auto found =
            std::ranges::find_if(Presses, [key](const KeyPress& press) { return press.Key == key && !press.Up; });
        return found == Presses.end() ? nullptr : &*found;
    }

    /// A key that is held keeps its first press.
    void AddUnique(const KeyPress& press) {
        if (!FindHeld(press.Key))
            Presses.push_back(press);
    }

    /// Removes the presses that match, and returns them in their order.
    template <typename Predicate>
    std::vector<KeyPress> TakeIf(Predicate matches) {
        std::vector<KeyPress> taken;
        std::ranges::copy_if(Presses, std::back_inserter(taken), matches);
        std::erase_if(Presses, matches);
        return taken;
    }

    std::vector<KeyPress>& List() { return Presses; }

private:
    std::vector<KeyPress> Presses;
};
