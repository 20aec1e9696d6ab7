#pragma once

#include "design/dialogs/number_edit.h"

/// A number field whose value takes effect without a button. When the text is no number of the range, the value from
/// before the typing is back in effect, and is shown again once the operator leaves the field.
class SettingEdit : public NumberEdit {
    Q_OBJECT

public:
    SettingEdit(int value, NumberRange range, const QString& name);

    /// When off, a value waits for Return or for the field to be left. On its way to 300 an end time is 3, which
    /// would end a running test.
    void SetSendsWhileTyping(bool sends) { SendsWhileTyping = sends; }

signals:
    void ValueChanged(int value);

private:
    void Send();
    void Settle();

    int Settled;  ///< The value before the present typing.
    int InEffect;
    bool SendsWhileTyping = true;
};
