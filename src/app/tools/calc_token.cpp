/*
 * Cuts an expression into tokens from left to right. Tokenize looks at the current character and
 * picks a reader, which moves the shared index past its token. Whether a sign is an operator or
 * part of a number is settled here from its neighbours, so the evaluator meets the -3 of "2*-3" as
 * one number.
 */
#include "app/tools/calc_token.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QStringList>

#include "app/tools/calc_exception.h"

namespace {

/// The characters that are tokens by themselves.
constexpr QStringView kSymbols = u"!()*+-/^";
/// After these an operand is due, so a sign can belong to a number.
constexpr QStringView kBeforeOperand = u"(*+-/^";

bool IsSign(QChar character) {
    return character == '+' || character == '-';
}

// Each reader starts at `at` and leaves it behind the token.

CalcToken ReadNumber(const QString& text, qsizetype& at) {
    const qsizetype start = at;
    if (IsSign(text[at]))
        ++at;
    for (bool hasPoint = false; at < text.size() && (text[at].isDigit() || text[at] == '.'); ++at) {
        if (text[at] == '.' && hasPoint)
            throw CCalcException{"小数点过多", CCalcException::ExtraPoint, at};
        hasPoint |= text[at] == '.';
    }
    const QString number = text.sliced(start, at - start);
    const double value = number.toDouble();
    // Tells a written zero from a value too small to use: 0.000 passes, while a lone 1 in the
    // sixteenth decimal lies below the epsilon of about 2.2e-16 and is refused.
    const bool writtenAsZero = std::ranges::all_of(number, [](QChar digit) { return digit == '0' || digit == '.'; });
    if (!writtenAsZero && std::abs(value) < std::numeric_limits<double>::epsilon())
        throw CCalcException{"获取操作数失败", CCalcException::BadNumber, start};
    // The text has six significant digits and serves messages only: 1234567 is quoted as
    // 1.23457e+06, but computed in full from Value.
    return {CalcToken::Number, QString::number(value), value};
}

CalcToken ReadFunctionName(const QString& text, qsizetype& at) {
    const qsizetype start = at;
    // A name runs up to the next digit or symbol, so "sin2" gives sin and 2, while "sincos(" is
    // refused as one unknown name.
    while (at < text.size() && !text[at].isDigit() && !kSymbols.contains(text[at]))
        ++at;
    const QString name = text.sliced(start, at - start);
    if (!QStringList{"sin", "cos", "tan", "log", "ln", "sqrt"}.contains(name))
        throw CCalcException{"wrong input: --> " + name + " <--", CCalcException::WrongInput, start};
    return {CalcToken::Function, name};
}

CalcToken ReadSymbol(const QString& text, qsizetype& at) {
    const QChar symbol = text[at++];
    if (symbol == '(')
        return {CalcToken::Open, symbol};
    if (symbol == ')')
        return {CalcToken::Close, symbol};
    return {symbol == '!' ? CalcToken::Factorial : CalcToken::Operator, symbol};
}

// In "2-3" the minus follows a digit and is an operator. Reading the character after a sign relies
// on Tokenize having refused a sign that ends the text.
bool StartsNumber(const QString& text, qsizetype at) {
    if (IsSign(text[at]))
        return (at == 0 || kBeforeOperand.contains(text[at - 1])) && text[at + 1].isDigit();
    return text[at].isDigit();
}

}  // namespace

// Compute applies a waiting token that ranks at least as high as the arriving one. Close ranks
// lowest, so that ")" applies everything back to its "(".
int CalcToken::Precedence() const {
    switch (Type) {
    case Close:
        return -1;
    case Operator:
        if (Text == u"^")
            return 3;
        return IsSign(Text.front()) ? 1 : 2;
    case Function:
        return 4;
    case Factorial:
        return 5;
    default:
        return 0;
    }
}

std::vector<CalcToken> Tokenize(const QString& text) {
    std::vector<CalcToken> tokens;
    for (qsizetype at = 0; at < text.size();) {
        if (IsSign(text[at]) && at + 1 == text.size())
            throw CCalcException{"无意义的运算符", CCalcException::WrongInput, at + 1};
        if (StartsNumber(text, at))
            tokens.push_back(ReadNumber(text, at));
        else if (kSymbols.contains(text[at]))
            tokens.push_back(ReadSymbol(text, at));
        else
            tokens.push_back(ReadFunctionName(text, at));
    }
    return tokens;
}
