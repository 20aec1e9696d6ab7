/*
 * Reports a typed number as it takes effect and settles it when editing ends, so that later
 * invalid text falls back to the last settled value.
 */
#include "design/panels/setting_edit.h"

#include <utility>

SettingEdit::SettingEdit(int value, NumberRange range, const QString& name)
    : NumberEdit(value, range, name), Settled(value), InEffect(value) {
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (SendsWhileTyping)
            Send();
    });
    connect(this, &QLineEdit::editingFinished, this, &SettingEdit::Settle);
}

void SettingEdit::Send() {
    const int value = GetValue().value_or(Settled);
    // Equal values are not sent twice: after typing has sent 30, leaving the field sends nothing
    // more.
    if (std::exchange(InEffect, value) != value)
        emit ValueChanged(value);
}

void SettingEdit::Settle() {
    CheckValue();
    Send();
    Settled = InEffect;
    SetValue(Settled);
}
