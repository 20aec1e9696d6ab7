/*
 * Reads the Caps Lock and Num Lock states from the X server over the display connection that Qt
 * already holds.
 */
#include "app/frame/keyboard_locks.h"

#include <QGuiApplication>

// After Qt's headers, whose names its macros would spoil.
#include <X11/XKBlib.h>

KeyboardLocks QueryKeyboardLocks() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    XkbStateRec state{};
    if (!x11 || !x11->display() || XkbGetState(x11->display(), XkbUseCoreKbd, &state) != Success)
        return {};
    // Num Lock is read as Mod2, its customary place in X keymaps. Locked modifiers leave out keys
    // that are merely held down.
    return {.Caps = (state.locked_mods & LockMask) != 0, .Num = (state.locked_mods & Mod2Mask) != 0};
}
