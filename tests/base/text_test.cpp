#include "base/text.h"

#include <climits>

#include <gtest/gtest.h>

#include "support/printers.h"

TEST(Text, EncodesAsCodePage936AndLosesNothing) {
    EXPECT_EQ(ToCodePage(u"A动物"), QByteArray("A\xB6\xAF\xCE\xEF"));
    for (const QString& text : {QString("小鼠 🐭 ß"), QString(500, u'ß'), QString()})
        EXPECT_EQ(FromCodePage(ToCodePage(text)), text);
}

TEST(Text, AHalfCharacterDoesNotSpoilTheNextText) {
    FromCodePage("\xB6");
    EXPECT_EQ(FromCodePage("\xCE\xEF"), "物");
}

TEST(Text, CutsBetweenCharacters) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"a动物", 5, "a动物"}, {"a动物", 4, "a动"}, {"动物", 1, ""}, {"a🐭b", 4, "a"}, {"a🐭b", 5, "a🐭"}};
    for (const auto& [text, bytes, cut] : cases)
        EXPECT_EQ(CutToBytes(text, bytes), cut) << text << ' ' << bytes;
}

TEST(Text, FormatsAndReadsNumbersAsTheCLibraryDoes) {
    EXPECT_EQ(FormatFixed(12.347, 2), "12.35");
    EXPECT_EQ(FormatFixed(0.125, 2), "0.12");
    EXPECT_EQ(FormatFixed(-1, 3), "-1.000");
    EXPECT_EQ(FormatFixed(1e308, 6).size(), 316);

    const std::pair<QStringView, int> cases[] = {
        {u" 12-3", 12}, {u"-7x", -7}, {u"x7", 0}, {u"", 0}, {u"99999999999999999999999", INT_MAX}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(LeadingInt(text), value) << text.toString();
}
