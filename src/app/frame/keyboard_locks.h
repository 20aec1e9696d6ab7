#pragma once

struct KeyboardLocks {
    bool Caps = false;
    bool Num = false;
};

/// Qt does not tell; this asks the X server. Both are off on any other kind of display.
KeyboardLocks QueryKeyboardLocks();
