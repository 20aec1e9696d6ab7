/*
 * Tests the conversion to and from code page 936, cutting a text to a number of bytes, and the
 * formatting and reading of numbers.
 */
#include "base/text.h"

#include <climits>

#include <gtest/gtest.h>

#include "support/printers.h"

TEST(Text, EncodesAsCodePage936AndLosesNothing) {
    EXPECT_EQ(ToCodePage(u"A动物"), QByteArray("A\xB6\xAF\xCE\xEF"));
    // Neither the mouse nor ß has a code in page 936, yet both must come back unchanged.
    for (const QString& text : {QString("小鼠 🐭 ß"), QString(500, u'ß'), QString()})
        EXPECT_EQ(FromCodePage(ToCodePage(text)), text);
}

TEST(Text, AHalfCharacterDoesNotSpoilTheNextText) {
    // B6 is the first byte of a pair. If a decoder kept it, it would join with the CE of the next
    // text and garble it.
    FromCodePage("\xB6");
    EXPECT_EQ(FromCodePage("\xCE\xEF"), "物");
}

TEST(Text, TellsBytesThatTheEncoderCannotHaveMade) {
    // Whatever came before: a decoder that has met an error must not report it for a later text.
    const std::pair<QByteArray, bool> cases[] = {
        {ToCodePage(u"小鼠 🐭 \uFFFD"), true}, {"\xE4\xB8\xAD", false}, {"ab", true}, {"\xB6", false}, {"\x80", false},
        {"\x84\x31\xA5\x30", false},          {"\xCE\xEF", true}};
    for (const auto& [bytes, made] : cases) {
        const std::optional<QString> text = FromCodePageStrictly(bytes);
        EXPECT_EQ(text.has_value(), made) << bytes.toHex().constData();
        EXPECT_EQ(text.value_or(FromCodePage(bytes)), FromCodePage(bytes));
    }
    // A text that another program stored in UTF-8 keeps its characters.
    EXPECT_EQ(FromForeignText(QByteArray("对照组")), "对照组");
    // This byte is not valid UTF-8 either, so the text is read as the code page.
    EXPECT_EQ(FromForeignText("\xB6"), FromCodePage("\xB6"));
}

// Sizes count in code page bytes for Chinese, two each: a动物 needs 5, so a limit of 4 leaves a动
// with 3. The mouse needs 4 bytes and is kept or dropped whole.
TEST(Text, CutsBetweenCharacters) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"a动物", 5, "a动物"}, {"a动物", 4, "a动"}, {"动物", 1, ""}, {"a🐭b", 4, "a"}, {"a🐭b", 5, "a🐭"}};
    for (const auto& [text, bytes, cut] : cases)
        EXPECT_EQ(CutToBytes(text, bytes), cut) << text << ' ' << bytes;
}

TEST(Text, FormatsAndReadsNumbersAsTheCLibraryDoes) {
    EXPECT_EQ(FormatFixed(12.347, 2), "12.35");
    // 0.125 is exact in binary, a true tie, and rounds to the even digit.
    EXPECT_EQ(FormatFixed(0.125, 2), "0.12");
    EXPECT_EQ(FormatFixed(-1, 3), "-1.000");
    // 309 digits, the point and 6 decimals make 316 characters.
    EXPECT_EQ(FormatFixed(1e308, 6).size(), 316);

    // Reading stops at the first character that does not belong to the number, and a value too
    // large for an int ends at INT_MAX.
    const std::pair<QStringView, int> cases[] = {
        {u" 12-3", 12}, {u"-7x", -7}, {u"x7", 0}, {u"", 0}, {u"99999999999999999999999", INT_MAX}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingInt(text), value) << text.toString();
}
