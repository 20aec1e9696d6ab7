/*
 * Checks the text anew on every change and colours the field by the result. GetValue is the single
 * test behind the colour, the message and the returned number.
 */
#include "design/dialogs/number_edit.h"

#include "base/notice.h"

namespace {

constexpr int kWidth = 72;
constexpr QColor kInvalidColor(255, 205, 205);

}  // namespace

NumberEdit::NumberEdit(int value, NumberRange range, const QString& name) : Range(range) {
    setObjectName(name);
    setFixedWidth(kWidth);
    // With a Chinese input method on, the point would otherwise arrive as "。".
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Connected before the first value is set, so a starting value outside the range shows red at
    // once.
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::ShowValidity);
    SetValue(value);
}

std::optional<int> NumberEdit::GetValue() const {
    bool isNumber = false;
    // With a range of 0 to 10, "1.5" is refused, or gives 1 if fractions are truncated. The range
    // is tested before truncation, so "10.5" is refused either way.
    const double value = Range.TruncatesFractions ? text().toDouble(&isNumber) : text().toInt(&isNumber);
    if (isNumber && value >= Range.Least && value <= Range.Most)
        return static_cast<int>(value);
    return std::nullopt;
}

bool NumberEdit::CheckValue() const {
    if (GetValue())
        return true;
    Notify(QString("请输入一个%1到%2之间的整数").arg(Range.Least).arg(Range.Most));
    return false;
}

void NumberEdit::ShowValidity() {
    QPalette colors;
    if (!GetValue())
        colors.setColor(QPalette::Base, kInvalidColor);
    setPalette(colors);
}
