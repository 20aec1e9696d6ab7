#pragma once

#include <optional>

/// Seconds since the trial's start.
struct Contact {
    float Start = 0;
    float Duration = 0;
};

/// Follows one kind of contact with an object, body or head, through a trial. A contact runs from the first touch to
/// the last one before a long enough gap; one that the end of the trial cuts short is never reported.
class ContactTimer {
public:
    /// How long the animal may leave an object before its contact counts as ended, in seconds.
    static constexpr float kContactGap = 2.0f;

    /// Returns the contact that this sample closed, if any.
    std::optional<Contact> Update(bool touching, float time);

private:
    bool WasTouching = false;
    bool Idle = true;  ///< No contact is waiting for its gap to pass.
    float PrevTime = 0;
    float ContactStart = 0;
    float GapStart = 0;
    float Gap = 0;
};
