/*
 * Tests the calculator at two levels. The evaluator is fed tables of expressions, with either the
 * value or the exact error expected for each. The dialog is worked through its keys, which are
 * found by object name, and one key is checked pixel by pixel for a readable label.
 */
#include <algorithm>
#include <cmath>
#include <ranges>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "app/tools/computer_dlg.h"
#include "app/tools/expression_evaluator.h"
#include "support/widget_driver.h"

namespace {

TEST(Calculator, AppliesPrecedenceSignsAndFunctions) {
    // Some rows fix choices that other calculators make differently. Powers group from the left:
    // 2^3^2 is 8^2 = 64, not 2^9 = 512. A leading sign binds before the power, so -2^2 is 4. A
    // function without brackets takes just the next number, in radians: 2+sin30*2 is 2 +
    // sin(30)*2. A factorial comes before the function: sqrt(4)! is the root of 4! = 24. Only the
    // final result must be finite, so 1/10^400 gives 0 although 10^400 overflows.
    const std::pair<const char*, double> cases[] = {{"2*(3)+1", 7},     {"1+2*3^2", 19},
                                                    {"8-3-2", 3},       {"8/4/2", 1},
                                                    {"2^3^2", 64},      {"-2^2", 4},
                                                    {"3--2", 5},        {"2*+5.", 10},
                                                    {"-(2+3)*2+1", -9}, {"-sin(1)+1", 1 - std::sin(1)},
                                                    {"1 +\t2", 3},      {"0.000", 0},
                                                    {"1+sqrt4*2", 5},   {"2+sin30*2", 2 + std::sin(30) * 2},
                                                    {"cos0+tan0", 1},   {"log1000*ln2", 3 * std::log(2)},
                                                    {"sqrt(0)", 0},     {"3!+0!", 7},
                                                    {"(2+1)!", 6},      {"sqrt(4)!", std::sqrt(24)},
                                                    {"170!-170!", 0},   {"1/10^400", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(CExpressionEvaluator(text).Evaluate(), value) << text;
}

// Errors found while computing have code 0 and position 0. Where a position is given for a
// malformed number it counts from 0: in 1.2.3 the second point stands at 3. The factorial's
// operand must fit an int: 2147483647 passes that check and then overflows, while 2147483648 is
// already refused as no integer. An infinite result is out of range, whereas infinity minus
// infinity, as in 171!-171!, cannot be computed.
TEST(Calculator, SaysWhatIsWrongAndWhere) {
    const struct {
        const char* Text;
        const char* Message;
        int Code;
        int Position;
    } cases[] = {{"1 + SIN(1)", "非法字符", 3, 3},
                 {"1)+(2", "括号个数不匹配或右括号在左括号之前出现", 1, 1},
                 {"(1+2", "括号个数不匹配", 1, 0},
                 {"1+", "无意义的运算符", 2, 2},
                 {"1+.5", "wrong input: --> . <--", 2, 2},
                 {"sincos1", "wrong input: --> sincos <--", 2, 0},
                 {"1.2.3", "小数点过多", 4, 3},
                 {"2*-0", "获取操作数失败", 5, 2},
                 {"0.0000000000000001", "获取操作数失败", 5, 0},
                 {"1234567(3)", "Syntax error: --> 1.23457e+06( <--", 6, 0},
                 {"--5", "Syntax error: --> - <--", 6, 0},
                 {"*2", "Syntax error: --> * <--", 6, 0},
                 {"()", "Syntax error: --> () <--", 6, 0},
                 {"3!!", "Syntax error: --> !! <--", 6, 0},
                 {"sin-1", "Syntax error: --> sin- <--", 6, 0},
                 {"12*", "Syntax error: --> * <--", 6, 3},
                 {" ", "表达式不能为空", 7, 0},
                 {"2.5!", "阶乘应为整数", 0, 0},
                 {"2147483648!", "阶乘应为整数", 0, 0},
                 {"(-2)!", "阶乘应为非负数", 0, 0},
                 {"1/(1-1)", "除数不应为0", 0, 0},
                 {"log(0)", "对数不应为非负数", 0, 0},
                 {"sqrt(-1)", "开方不应为非负数", 0, 0},
                 {"171!", "结果超出范围", 0, 0},
                 {"2147483647!", "结果超出范围", 0, 0},
                 {"0-10^400", "结果超出范围", 0, 0},
                 {"(0-8)^(1/3)", "结果无法计算", 0, 0},
                 {"171!-171!", "结果无法计算", 0, 0}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.Text);
        try {
            // The failure is recorded only after the whole message has been built. When Evaluate
            // throws, as every row expects, nothing is recorded and the catch block checks the
            // error; a row that gives a value fails and shows it.
            ADD_FAILURE() << "gave " << CExpressionEvaluator(expected.Text).Evaluate();
        } catch (const CCalcException& error) {
            EXPECT_EQ(error.Message, expected.Message);
            EXPECT_EQ(error.Code, expected.Code);
            EXPECT_EQ(error.Position, expected.Position);
        }
    }
}

TEST(Calculator, KeysWriteAtTheEndAndReturnComputes) {
    CComputerDlg calculator;
    ShowWindow(calculator);
    auto& expression = Find<QLineEdit>(calculator, "expressionEdit");

    // The backspace takes the 7 away again and leaves sqrt9/2, which is 3/2 = 1.5.
    for (const char* key : {"key sqrt", "key 9", "key /", "key 2", "key 7", "backspaceKey"})
        Click(calculator, key);
    // Return goes to whatever holds the focus after the clicks, so the test also fails if clicking
    // the keys moves the focus somewhere that Return does not compute.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(expression.selectedText(), "1.500000");

    // The result is still selected, yet the key must add to it and not replace it: 1.500000! is
    // refused as no integer, while a lone ! would be a syntax error.
    Click(calculator, "key !");
    Click(calculator, "computeKey");
    EXPECT_EQ(expression.text(), "阶乘应为整数");
    TypeOver(expression, "(0-8)^(1/3)");
    Click(calculator, "computeKey");
    EXPECT_EQ(expression.text(), "结果无法计算");
    Click(calculator, "clearKey");
    Click(calculator, "backspaceKey");
    EXPECT_EQ(expression.text(), "");
}

/// The runs of consecutive true entries, as their first and last index.
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& marks) {
    std::vector<std::pair<int, int>> runs;
    for (int at = 0; at < static_cast<int>(marks.size()); ++at) {
        // A run opens at a true entry whose predecessor is false or absent, and the next test then
        // extends it. Marks 0 1 1 0 1 give (1,2) and (4,4). The last run exists whenever it is
        // extended, because the first true entry has just opened it.
        if (marks[at] && (at == 0 || !marks[at - 1]))
            runs.emplace_back(at, at);
        if (marks[at])
            runs.back().second = at;
    }
    return runs;
}

TEST(Calculator, TheDotOfTheSinKeysIStandsApart) {
    CComputerDlg calculator;
    ShowWindow(calculator);
    const QImage key = Find(calculator, "key sin").grab().toImage();
    // The white letters lie on a darker face, which lies on white.
    QRect face;
    for (int y = 0; y < key.height(); ++y)
        for (int x = 0; x < key.width(); ++x)
            if (qGray(key.pixel(x, y)) < 160)
                face |= QRect(x, y, 1, 1);
    // White showing inside the face's bounding rectangle near its edge would count as part of a
    // letter, so 8 pixels are cut off on each side.
    constexpr int kCorner = 8;
    const QRect inside = face.adjusted(kCorner, kCorner, -kCorner, -kCorner);
    const auto isLetter = [&](int x, int y) { return qGray(key.pixel(x, y)) > 200; };

    std::vector<bool> columns;
    for (int x = inside.left(); x <= inside.right(); ++x)
        columns.push_back(std::ranges::any_of(std::views::iota(inside.top(), inside.bottom() + 1),
                                              [&](int y) { return isLetter(x, y); }));
    // The indices count from inside.left(), which has to be added again before reading a pixel.
    const auto letters = Runs(columns);
    ASSERT_EQ(letters.size(), 3) << "s, i and n stand apart";
    std::vector<bool> rows;
    // Looks only at the columns of the second run, the letter i, so that s and n cannot fill the
    // gap below the dot.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        rows.push_back(std::ranges::any_of(std::views::iota(letters[1].first, letters[1].second + 1),
                                           [&](int x) { return isLetter(inside.left() + x, y); }));
    EXPECT_EQ(Runs(rows).size(), 2) << "the dot stands above the stem";
}

}  // namespace
