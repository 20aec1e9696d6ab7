/*
 * Turns timed touch samples into contacts, handing each one over only after its gap has run out.
 */
#include "model/analysis/contact_timer.h"

#include <utility>

std::optional<Contact> ContactTimer::Update(bool touching, float time) {
    const bool wasTouching = std::exchange(WasTouching, touching);
    const float step = time - std::exchange(PrevTime, time);

    if (touching) {
        if (!wasTouching && Idle)
            ContactStart = time;
    } else if (wasTouching) {
        // Until the gap runs out, a new touch finds `Idle` false and so keeps the old
        // `ContactStart`.
        Idle = false;
        GapStart = time;
        Gap = 0;
    } else if (!Idle) {
        Gap += step;
        if (Gap > kContactGap) {
            Idle = true;
            return Contact{ContactStart, GapStart - ContactStart};
        }
    }
    return std::nullopt;
}
