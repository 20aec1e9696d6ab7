/*
 * Computes the value of an arithmetic expression in stages, each of which relies on the ones
 * before. The constructor strips blanks; Evaluate then checks characters and parentheses, has
 * Tokenize split the text, checks which tokens stand side by side, and only then lets Compute work
 * with two stacks. Compute and its helpers pop without looking, so the syntax checks must come
 * first. Every refusal is thrown as a CCalcException, and the first one found is what the caller
 * sees.
 */
#include "app/tools/expression_evaluator.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// The letters are those of the function names in ReadFunctionName. A new function needs its
// letters here, its name there and a branch in ApplyFunction.
constexpr QStringView kLegalCharacters = u"0123456789!()*+-./^acgilnoqrst";

CCalcException SyntaxError(const QString& tokens, qsizetype position = 0) {
    return {"Syntax error: --> " + tokens + " <--", CCalcException::Syntax, position};
}

// Neighbours decide the syntax. A number or ")" cannot be followed by "(" or a function, so "2(3)"
// is refused rather than multiplied, and so is "3!!".
bool MayFollow(CalcToken::Kind first, CalcToken::Kind second) {
    using enum CalcToken::Kind;
    switch (first) {
    case Open:
    case Operator:
        return second == Open || second == Number || second == Function;
    case Close:
    case Number:
        return second == Close || second == Operator || second == Factorial;
    case Function:
        return second == Open || second == Number;
    case Factorial:
        return second == Close || second == Operator;
    }
    return false;
}

double Factorial(double x) {
    using Limits = std::numeric_limits<int32_t>;
    // The test with trunc also refuses NaN, and the limits refuse infinity.
    if (x != std::trunc(x) || x < Limits::min() || x > Limits::max())
        throw CCalcException{"阶乘应为整数"};
    if (x < 0)
        throw CCalcException{"阶乘应为非负数"};
    double product = 1;
    // The loop stops once the product overflows, which 171! does, and Evaluate then reports the
    // infinity. Without that stop 2000000000! would run through two billion factors instead of
    // about 34. For 0 and 1 no factor is taken and the product stays 1.
    for (double factor = x; factor > 1 && std::isfinite(product); --factor)
        product *= factor;
    return product;
}

// Angles are in radians: sin(30) is about -0.988. Names without a branch of their own end in the
// natural logarithm, so a new function must be handled before that.
double ApplyFunction(const QString& name, double x) {
    if (name == u"sin")
        return std::sin(x);
    if (name == u"cos")
        return std::cos(x);
    if (name == u"tan")
        return std::tan(x);
    if (name == u"sqrt") {
        if (x < 0)
            throw CCalcException{"开方不应为非负数"};
        return std::sqrt(x);
    }
    if (x <= 0)
        throw CCalcException{"对数不应为非负数"};
    return name == u"log" ? std::log10(x) : std::log(x);
}

double ApplyOperator(QChar symbol, double left, double right) {
    switch (symbol.unicode()) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    case '/':
        if (right == 0)
            throw CCalcException{"除数不应为0"};
        return left / right;
    // This case is "^". A negative base with a fractional exponent gives NaN, which Evaluate
    // refuses.
    default:
        return std::pow(left, right);
    }
}

template <class T>
T Pop(std::vector<T>& stack) {
    T top = std::move(stack.back());
    stack.pop_back();
    return top;
}

/// Replaces the operands of an operator or function by its result.
void Apply(const CalcToken& token, std::vector<double>& operands) {
    // The right operand was pushed last and comes off first: for 8-3 that is the 3.
    const double right = Pop(operands);
    if (token.Type == CalcToken::Function) {
        operands.push_back(ApplyFunction(token.Text, right));
        return;
    }
    // A sign at the very start has no left operand.
    const double left = operands.empty() ? 0 : Pop(operands);
    operands.push_back(ApplyOperator(token.Text.front(), left, right));
}

}  // namespace

CExpressionEvaluator::CExpressionEvaluator(QString text) : Text(std::move(text)) {
    // Blanks vanish even between digits, so "1 2" is read as 12.
    Text.remove(' ').remove('\t');
}

double CExpressionEvaluator::Evaluate() const {
    CheckCharacters();
    CheckParentheses();
    const std::vector<CalcToken> tokens = Tokenize(Text);
    CheckSyntax(tokens);
    const double value = Compute(tokens);
    // Such a value has no digits to show.
    if (std::isnan(value))
        throw CCalcException{"结果无法计算"};
    if (std::isinf(value))
        throw CCalcException{"结果超出范围"};
    return value;
}

void CExpressionEvaluator::CheckCharacters() const {
    for (qsizetype at = 0; at < Text.size(); ++at)
        if (!kLegalCharacters.contains(Text[at]))
            throw CCalcException{"非法字符", CCalcException::IllegalCharacter, at + 1};
}

void CExpressionEvaluator::CheckParentheses() const {
    int depth = 0;
    for (qsizetype at = 0; at < Text.size(); ++at) {
        // The running depth catches ")(", whose counts alone would balance.
        if (Text[at] == '(')
            ++depth;
        else if (Text[at] == ')' && --depth < 0)
            throw CCalcException{"括号个数不匹配或右括号在左括号之前出现", CCalcException::Parentheses, at};
    }
    if (depth != 0)
        throw CCalcException{"括号个数不匹配", CCalcException::Parentheses};
}

void CExpressionEvaluator::CheckSyntax(const std::vector<CalcToken>& tokens) const {
    if (tokens.empty())
        throw CCalcException{"表达式不能为空", CCalcException::Empty};

    // An expression starts as if after "(", or with the sign of a parenthesis or function.
    const CalcToken& first = tokens.front();
    // A sign before a digit is already part of the number, so this admits "-(2)" and "-sin(2)". In
    // "--3" the first sign stands before the number -3, and the expression is refused.
    const bool leadingSign =
        (first.Text == u"+" || first.Text == u"-") && tokens.size() > 1 && tokens[1].Type != CalcToken::Number;
    if (!leadingSign && !MayFollow(CalcToken::Open, first.Type))
        throw SyntaxError(first.Text);

    for (size_t index = 1; index < tokens.size(); ++index)
        if (!MayFollow(tokens[index - 1].Type, tokens[index].Type))
            throw SyntaxError(tokens[index - 1].Text + tokens[index].Text);

    if (!MayFollow(tokens.back().Type, CalcToken::Close))
        throw SyntaxError(tokens.back().Text, Text.size());
}

// Operators wait until one of equal or lower rank arrives. In 2+3*4 the "*" outranks the waiting
// "+", so the end applies 3*4 and then 2+12. Equal ranks go from left to right: 8-3-2 is 3, and
// 2^3^2 is 64.
double CExpressionEvaluator::Compute(const std::vector<CalcToken>& tokens) {
    std::vector<double> operands;
    std::vector<CalcToken> waiting;
    const auto applyDownTo = [&](int precedence) {
        while (!waiting.empty() && waiting.back().Type != CalcToken::Open && waiting.back().Precedence() >= precedence)
            Apply(Pop(waiting), operands);
    };

    for (const CalcToken& token : tokens) {
        switch (token.Type) {
        case CalcToken::Number:
            operands.push_back(token.Value);
            break;
        case CalcToken::Factorial:
            // A factorial follows its operand and binds tightest, so it never waits: 2^3! becomes
            // 2^6.
            operands.back() = Factorial(operands.back());
            break;
        case CalcToken::Open:
            waiting.push_back(token);
            break;
        case CalcToken::Close:
            applyDownTo(token.Precedence());
            // Only the matching "(" is left on top here, and CheckParentheses has made sure that
            // it exists.
            waiting.pop_back();
            break;
        case CalcToken::Operator:
        case CalcToken::Function:
            applyDownTo(token.Precedence());
            waiting.push_back(token);
            break;
        }
    }
    applyDownTo(0);
    return operands.back();
}
