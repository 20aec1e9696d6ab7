#pragma once

#include <vector>

#include <QString>

/// One number, name or sign of an expression.
struct CalcToken {
    enum Kind { Open, Close, Number, Operator, Function, Factorial };

    Kind Type;
    /// As an error message quotes it.
    QString Text;
    /// Of a number.
    double Value = 0;

    /// The higher binds the tighter.
    int Precedence() const;
};

/// Splits an expression without blanks. Throws CCalcException.
std::vector<CalcToken> Tokenize(const QString& text);
