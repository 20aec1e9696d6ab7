#pragma once

#include <Qt>

/// The part of a zone or ruler that lies under the mouse, and the cursor that shows what a drag would do.
struct Grip {
    static constexpr int kWhole = -1;

    int Handle = kWhole;  ///< A handle, vertex or ruler end, or kWhole to move everything.
    Qt::CursorShape Cursor = Qt::SizeAllCursor;

    bool operator==(const Grip&) const = default;
};
