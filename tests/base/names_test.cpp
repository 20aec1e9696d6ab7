#include "base/names.h"

#include <gtest/gtest.h>

#include "support/printers.h"

namespace {

/// Names that show alike in a list, beside the one they pass for.
const std::pair<const char16_t*, const char16_t*> kLookalikes[] = {
    {u"TOM", u"ТОМ"},           // all Cyrillic
    {u"TOM", u"ΤΟΜ"},           // all Greek
    {u"bob", u"b\u0585b"},      // Armenian o
    {u"alice", u"𝖺lice"},       // mathematical letter
    {u"alice", u"ａｌｉｃｅ"},  // full width
    {u"fiona", u"ﬁona"},        // ligature
    {u"山崎", u"山﨑"},         // Han variant
    {u"ABC", u"ᎪᏴᏟ"},           // Cherokee
    {u"ABC", u"ꓮꓐꓚ"},           // Lisu
    {u"ooo", u"ⲟⲟⲟ"},           // Coptic
    {u"工作组", u"⼯作组"},     // Kangxi radical
    {u"a b", u"a\u00A0b"},      // no-break space
    {u"a b", u"a\u3000b"},      // ideographic space
    {u"组1", u"组l"},           // digit one and small L
    {u"é", u"e\u0301"},         // composed and decomposed
};

/// Names that differ on screen and must both stand.
const std::pair<const char16_t*, const char16_t*> kDistinct[] = {
    {u"Olga", u"Ольга"}, {u"王小明", u"王小红"}, {u"TOM", u"tom"},          {u"对照组", u"對照組"},
    {u"组1", u"组2"},    {u"Zone1", u"Zone7"},   {u"LeftTop", u"RightTop"},
};

}  // namespace

TEST(Names, TellsNamesThatReadAlike) {
    for (const auto& [existing, typed] : kLookalikes) {
        EXPECT_TRUE(LookAlike(QString::fromUtf16(existing), QString::fromUtf16(typed)))
            << QString::fromUtf16(existing) << " " << QString::fromUtf16(typed);
        const QStringList list = {"其他", QString::fromUtf16(existing)};
        const std::optional<QString> found = FindLookalike(QString::fromUtf16(typed), list);
        ASSERT_TRUE(found) << QString::fromUtf16(typed);
        EXPECT_EQ(*found, QString::fromUtf16(existing));
        EXPECT_FALSE(NameRefusal(QString::fromUtf16(typed), list).isEmpty()) << QString::fromUtf16(typed);
    }
    for (const auto& [existing, typed] : kDistinct) {
        EXPECT_FALSE(LookAlike(QString::fromUtf16(existing), QString::fromUtf16(typed)))
            << QString::fromUtf16(existing) << " " << QString::fromUtf16(typed);
        EXPECT_EQ(NameRefusal(QString::fromUtf16(typed), {QString::fromUtf16(existing)}), QString())
            << QString::fromUtf16(typed);
    }
}

TEST(Names, RefusesNamesThatHideCharactersOrBlanks) {
    // Each pasted beside 对照组 would show as it, or as nothing.
    const char16_t* refused[] = {
        u"对照组\u200B", u"对\u2060照组", u"\u202E组照对", u"对照组 ",      u"对照组\u3000", u" 对照组",
        u"对照\u00AD组", u"\u3164",       u"\u0301组",     u"对照\uFE0F组", u"对照组\t",     u"对\u2028照组",
    };
    for (const char16_t* name : refused)
        EXPECT_FALSE(NameFormRefusal(QString::fromUtf16(name)).isEmpty()) << QString::fromUtf16(name);
    // A surrogate without its partner, as a damaged paste leaves it.
    EXPECT_FALSE(NameFormRefusal(QString(QChar(0xD800)) + "组").isEmpty());
    for (const char16_t* name : {u"对照组", u"a b", u"Zone 1", u"é", u"𝖺"})
        EXPECT_EQ(NameFormRefusal(QString::fromUtf16(name)), QString()) << QString::fromUtf16(name);
}

TEST(Names, KeepsTheComposedForm) {
    EXPECT_EQ(NormalName(u"e\u0301"), u"é");
    // Compatibility forms are only compared as their plain ones; the name keeps what the operator typed.
    EXPECT_EQ(NormalName(u"ａｌｉｃｅ"), u"ａｌｉｃｅ");
}

TEST(Names, ARefusalSaysWhichCharactersOnlyLookTheSame) {
    // By code, since the fonts may have no picture of them, and beside the character that they pass for.
    EXPECT_EQ(LookalikeRefusal(u"ТОМ", u"TOM"),
              "名称“ТОМ”与已有的“TOM”看起来一样(其中U+0422 像“T”、U+041E 像“O”、U+041C 像“M”,字形相同或相近而字符"
              "不同),容易混淆,请换一个名称");
    EXPECT_EQ(LookalikeDetail(u"Zonel", u"Zone1"), "其中U+006C 像“1”,字形相同或相近而字符不同");
    EXPECT_EQ(LookalikeDetail(u"ａｌｉｃｅ", u"alice"),
              "其中U+FF41 像“a”、U+FF4C 像“l”、U+FF49 像“i”等,字形相同或相近而字符不同");
    EXPECT_EQ(NameFormRefusal(u"⼯作组"),
              "名称中有部首符号(U+2F2F 像“工”),它们与普通汉字看起来一样,常随复制粘贴混入,"
              "请改用普通汉字");
}
