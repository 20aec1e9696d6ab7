#pragma once

#include <optional>

#include <QLineEdit>

/// The numbers that a field takes, ends included.
struct NumberRange {
    int Least = 0;
    int Most = 0;
    /// A fraction may be typed, and counts as its whole part.
    bool TruncatesFractions = false;
};

/// Any time of a test, in seconds: over eleven days.
constexpr NumberRange kSecondsRange{0, 999999};

/// A field for a whole number. It takes any text and turns red while that is no such number: a field that dropped the
/// wrong keys instead would make 15 of "1.5".
class NumberEdit : public QLineEdit {
    Q_OBJECT

public:
    /// `name` is the objectName.
    NumberEdit(int value, NumberRange range, const QString& name);

    /// Nothing while the text is not a number of the range.
    std::optional<int> GetValue() const;
    void SetValue(int value) { setText(QString::number(value)); }

    /// Whether it holds a number of the range. If not, the operator is told.
    bool CheckValue() const;

private:
    void ShowValidity();

    NumberRange Range;
};
