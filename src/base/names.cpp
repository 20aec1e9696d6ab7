#include "base/names.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <utility>

namespace {

/// Characters that Unicode tells renderers to show as nothing where they have no glyph of their own (its
/// Default_Ignorable_Code_Point list): joiners, direction marks, fillers, variation selectors and tags.
constexpr std::pair<char32_t, char32_t> kIgnorable[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};
/// Shows as an empty cell, though it is a symbol.
constexpr char32_t kBrailleBlank = 0x2800;

/// Variant forms of Han characters that names use and that show like the common character at the size of the
/// program's lists, which Unicode's data of look-alike characters leaves out.
constexpr std::pair<char32_t, char32_t> kHanVariants[] = {
    {0xFA11, 0x5D0E},   // 﨑 as 崎
    {0x9AD9, 0x9AD8},   // 髙 as 高
    {0x20BB7, 0x5409},  // 𠮷 as 吉
};

/// Whether the character shows as nothing, or changes how the characters around it show. Unassigned characters are
/// among them: no font draws them yet.
bool IsInvisible(char32_t character) {
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    return QChar::isNonCharacter(character) || character == kBrailleBlank ||
           std::ranges::any_of(kIgnorable, [character](const auto& range) {
               return range.first <= character && character <= range.second;
           });
}

/// The characters of the text; a surrogate without its partner stays one character of its own.
std::u32string Characters(QStringView text) {
    std::u32string characters;
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t character = text[index].unicode();
        if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[index], text[index + 1]);
            ++index;
        }
        characters += character;
    }
    return characters;
}

bool IsMark(char32_t character) {
    const QChar::Category category = QChar::category(character);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

/// Kangxi radicals and their supplement: symbols of dictionaries that show like the ideographs they stand for,
/// where a font draws them at all.
bool IsRadical(char32_t character) {
    return (0x2E80 <= character && character <= 0x2EFF) || (0x2F00 <= character && character <= 0x2FDF);
}

bool IsBlank(char32_t character) {
    return QChar::isSpace(character);
}

struct SpoofCheckerCloser {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

/// Made once; reading skeletons does not change it.
const USpoofChecker* SpoofChecker() {
    static const std::unique_ptr<USpoofChecker, SpoofCheckerCloser> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCheckerCloser> opened(uspoof_open(&status));
        return U_SUCCESS(status) ? std::move(opened) : nullptr;
    }();
    return checker.get();
}

/// Runs an ICU call that writes UTF-16 into a buffer, again with room enough when the first room was too small.
template <typename Call>
QString IcuText(qsizetype expected, Call call) {
    QString text(std::max<qsizetype>(expected, 1), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = call(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        text.resize(length);
        status = U_ZERO_ERROR;
        length = call(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    }
    if (U_FAILURE(status))
        return {};
    text.truncate(length);
    return text;
}

/// Equal for two names that read alike: the skeleton of Unicode's look-alike data over the compatibility form.
QString LookalikeKey(QStringView name) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* compatibility = unorm2_getNFKCInstance(&status);
    const USpoofChecker* checker = SpoofChecker();
    // Without the data every name is its own key, and only equal names read alike.
    if (U_FAILURE(status) || !checker)
        return name.toString();
    const auto* source = reinterpret_cast<const UChar*>(name.utf16());
    QString plain = IcuText(name.size(), [&](UChar* out, int32_t room, UErrorCode* error) {
        return unorm2_normalize(compatibility, source, static_cast<int32_t>(name.size()), out, room, error);
    });
    std::u32string characters = Characters(plain);
    for (char32_t& character : characters)
        if (const auto variant = std::ranges::find(kHanVariants, character, &std::pair<char32_t, char32_t>::first);
            variant != std::end(kHanVariants))
            character = variant->second;
    plain = QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
    const QString key = IcuText(plain.size(), [&](UChar* out, int32_t room, UErrorCode* error) {
        return uspoof_getSkeleton(checker, 0, reinterpret_cast<const UChar*>(plain.utf16()),
                                  static_cast<int32_t>(plain.size()), out, room, error);
    });
    return key.isNull() ? plain : key;
}

/// What each of the characters looks like, as "U+0422 像“T”": the character of the other name that reads like it, or
/// else its plain form. A code and not the character itself, since the fonts may have no picture of it. At most
/// kMostLikenesses of them.
QString Likenesses(const std::u32string& characters, QStringView other) {
    constexpr qsizetype kMostLikenesses = 3;
    const std::u32string others = Characters(other);
    QStringList likenesses;
    for (const char32_t character : characters) {
        if (likenesses.size() == kMostLikenesses) {
            likenesses.back() += "等";
            break;
        }
        const QString self = QString::fromUcs4(&character, 1);
        const QString key = LookalikeKey(self);
        const auto twin = std::ranges::find_if(
            others, [&](char32_t candidate) { return LookalikeKey(QString::fromUcs4(&candidate, 1)) == key; });
        likenesses << QString("U+%1 像“%2”")
                          .arg(QString::number(static_cast<uint>(character), 16).toUpper().rightJustified(4, u'0'),
                               twin != others.end() ? QString::fromUcs4(&*twin, 1) : key);
    }
    return likenesses.join("、");
}

}  // namespace

QString NormalName(QStringView typed) {
    return typed.toString().normalized(QString::NormalizationForm_C);
}

bool HasInvisibleCharacter(QStringView text) {
    return std::ranges::any_of(Characters(text), IsInvisible);
}

QString NameFormRefusal(QStringView name, const QString& what) {
    const std::u32string characters = Characters(name);
    if (std::u32string radicals; std::ranges::any_of(characters, IsRadical)) {
        std::ranges::copy_if(characters, std::back_inserter(radicals), IsRadical);
        return what + QString("中有部首符号(%1),它们与普通汉字看起来一样,常随复制粘贴混入,请改用普通汉字")
                          .arg(Likenesses(radicals, {}));
    }
    if (std::ranges::any_of(characters, IsInvisible))
        return what +
               "中有看不见的字符(如零宽空格、连接符或文字方向控制符),它会让名称看起来与别的名称一样,"
               "请删去后重新输入";
    if (!characters.empty() && (IsBlank(characters.front()) || IsBlank(characters.back())))
        return what + "首尾不能有空格(包括全角空格)";
    if (!characters.empty() && IsMark(characters.front()))
        return what + "不能以附加在前一个字上的符号(如声调符号)开头";
    return {};
}

bool LookAlike(QStringView first, QStringView second) {
    return first == second || LookalikeKey(first) == LookalikeKey(second);
}

std::optional<QString> FindLookalike(QStringView name, const QStringList& names) {
    const QString key = LookalikeKey(name);
    const auto found =
        std::ranges::find_if(names, [&](const QString& other) { return other == name || LookalikeKey(other) == key; });
    return found == names.end() ? std::nullopt : std::optional(*found);
}

QString LookalikeDetail(QStringView name, QStringView other) {
    const std::u32string others = Characters(other);
    std::u32string foreign;
    std::ranges::copy_if(Characters(name), std::back_inserter(foreign),
                         [&](char32_t character) { return others.find(character) == std::u32string::npos; });
    return foreign.empty() ? QString("字形相同或相近而字符不同")
                           : "其中" + Likenesses(foreign, other) + ",字形相同或相近而字符不同";
}

QString LookalikeRefusal(QStringView name, QStringView other) {
    return QString("名称“%1”与已有的“%2”看起来一样(%3),容易混淆,请换一个名称")
        .arg(name, other, LookalikeDetail(name, other));
}

QString NameRefusal(QStringView name, const QStringList& others) {
    if (QString refusal = NameFormRefusal(name); !refusal.isEmpty())
        return refusal;
    if (const std::optional<QString> other = FindLookalike(name, others))
        return LookalikeRefusal(name, *other);
    return {};
}
