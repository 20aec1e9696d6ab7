#pragma once

#include "app/tools/calc_exception.h"
#include "app/tools/calc_token.h"

/// Evaluates the calculator's expressions: + - * / ^, parentheses, "!", and sin, cos, tan (of radians), log, ln and
/// sqrt, whose operand needs no parentheses. Equal operators apply from left to right, "^" too, and a number's
/// sign binds tighter than any of them.
class CExpressionEvaluator {
public:
    /// Blanks and tabs are dropped.
    explicit CExpressionEvaluator(QString text);

    /// Throws CCalcException, also for a result that is not a finite number.
    double Evaluate() const;

private:
    void CheckCharacters() const;
    void CheckParentheses() const;
    void CheckSyntax(const std::vector<CalcToken>& tokens) const;
    static double Compute(const std::vector<CalcToken>& tokens);

    QString Text;
};
