#include "persistence/formats/strict_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/text.h"

namespace {

/// The decimals of a stored float.
constexpr int kFloatDecimals = 2;

/// The writer's form of a value: quoted only when its reading would otherwise lose its outer blanks or quotes.
bool IsWrittenForm(std::string_view written, std::string_view value) {
    if (written.size() == value.size())
        return true;
    return written.size() == value.size() + 2 && written.front() == '"' && IniValueOf(value).size() != value.size();
}

/// Floats below this size lie closer together than a hundredth, so that every text with two decimals is the writer's
/// form of the float nearest to it.
constexpr float kDenseFloats = 131072;

/// Whether the text is the writer's "%.2f" of the number that it reads as: a digit before the point, none of them a
/// leading zero, two after it, and no exponent.
bool IsWrittenFloat(std::string_view text, float number) {
    const auto isDigit = [](char character) { return character >= '0' && character <= '9'; };
    const std::string_view digits = text.substr(text.starts_with('-'));
    const std::size_t point = digits.find('.');
    if (point == 0 || point == digits.npos || point + 1 + kFloatDecimals != digits.size() ||
        (digits.front() == '0' && point > 1) || !std::ranges::all_of(digits.substr(0, point), isDigit) ||
        !std::ranges::all_of(digits.substr(point + 1), isDigit))
        return false;
    if (std::fabs(number) < kDenseFloats)
        return true;
    std::array<char, 64> buffer;
    const auto [last, tooLong] =
        std::to_chars(buffer.begin(), buffer.end(), double{number}, std::chars_format::fixed, kFloatDecimals);
    return tooLong == std::errc() && std::string_view(buffer.data(), last - buffer.data()) == text;
}

/// Bytes that no written text holds.
constexpr std::string_view kNeverWritten("\r\n\0", 3);

/// A decimal integer with an optional sign, within the range of int.
std::optional<int> ParseInt(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    long long magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    const long long number = negative ? -magnitude : magnitude;
    if (number < INT_MIN || number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace

void CStrictReader::SetDamaged() {
    if (!Ini)
        throw NotInOrder();
    IsDamaged = true;
}

bool CStrictReader::IsWhole() const {
    if (IsDamaged || !Ini->IsAsWritten())
        return false;
    // The writer writes no empty section, and no key that its reader does not read. Only keys that are there are
    // taken, so every key was taken when as many were.
    std::size_t keys = 0;
    for (const std::string_view section : Ini->GetSectionNames()) {
        const int count = Ini->GetKeyCount(section);
        if (count == 0)
            return false;
        keys += static_cast<std::size_t>(count);
    }
    return keys == Taken.size();
}

bool CStrictReader::NextLineIsSection(std::string_view section) const {
    return Rest.size() >= section.size() + 4 && Rest.front() == '[' && Rest.substr(1, section.size()) == section &&
           Rest.substr(section.size() + 1, 3) == "]\r\n";
}

std::optional<std::string_view> CStrictReader::FindInOrder(std::string_view section, std::string_view key) {
    if (section != Section || Section.empty()) {
        if (!NextLineIsSection(section))
            return std::nullopt;
        // The writer writes no empty section.
        if (!Section.empty() && KeysInSection == 0)
            throw NotInOrder();
        Section = Rest.substr(1, section.size());
        Rest.remove_prefix(section.size() + 4);
        KeysInSection = 0;
    }
    if (Rest.size() <= key.size() || !Rest.starts_with(key) || Rest[key.size()] != '=')
        return std::nullopt;
    const std::size_t end = Rest.find('\n', key.size());
    if (end == Rest.npos || Rest[end - 1] != '\r')
        throw NotInOrder();
    const std::string_view written = Rest.substr(key.size() + 1, end - 1 - (key.size() + 1));
    const std::string_view value = IniValueOf(written);
    if (!IsWrittenForm(written, value))
        throw NotInOrder();
    Rest.remove_prefix(end + 1);
    ++KeysInSection;
    return value;
}

std::optional<std::string_view> CStrictReader::Find(std::string_view section, std::string_view key) {
    if (!Ini)
        return FindInOrder(section, key);
    const std::optional<std::string_view> value = Ini->Find(section, key);
    if (!value)
        return std::nullopt;
    Taken.emplace(Lowered(section), Lowered(key));
    // A value that broke off with the text is not what was written.
    if (Ini->IsCut(section, key))
        SetDamaged();
    return value;
}

QString CStrictReader::GetString(std::string_view section, std::string_view key) {
    const std::optional<std::string_view> value = Find(section, key);
    if (!value) {
        SetDamaged();
        return {};
    }
    // The writer turns line ends into blanks, and no text that the program takes holds a NUL.
    if (value->find_first_of(kNeverWritten) != value->npos)
        SetDamaged();
    if (std::optional<QString> text = FromCodePageStrictly(*value))
        return *std::move(text);
    SetDamaged();
    return FromForeignText(*value);
}

QString CStrictReader::GetName(std::string_view section, std::string_view key) {
    return CutToBytes(GetString(section, key), CIniFile::kMaxNameBytes);
}

float CStrictReader::GetFloat(std::string_view section, std::string_view key) {
    const std::optional<std::string_view> value = Find(section, key);
    if (!value) {
        SetDamaged();
        return 0;
    }
    const char* const end = value->data() + value->size();
    float number = 0;
    const auto [parsed, error] = std::from_chars(value->data(), end, number);
    if (error != std::errc() || parsed != end) {
        SetDamaged();
        return IniFloatOf(*value);
    } else if (!std::isfinite(number)) {
        SetDamaged();
        return 0;
    } else if (!IsWrittenFloat(*value, number)) {
        SetDamaged();
    }
    return number;
}

std::optional<int> CStrictReader::FindInt(std::string_view section, std::string_view key, int low, int high) {
    const std::optional<std::string_view> value = Find(section, key);
    if (!value)
        return std::nullopt;
    const std::optional<int> number = ParseInt(*value);
    if (!number) {
        SetDamaged();
        return std::nullopt;
    }
    // The writer's "%d", which has no sign before a positive number and no leading zero.
    if (value->front() == '+' || (value->size() > 1 && (*value)[value->front() == '-'] == '0'))
        SetDamaged();
    if (*number < low || *number > high) {
        SetDamaged();
        return std::nullopt;
    }
    return number;
}

int CStrictReader::GetInt(std::string_view section, std::string_view key, int low, int high, int otherwise) {
    const std::optional<int> number = FindInt(section, key, low, high);
    if (!number)
        SetDamaged();
    return number.value_or(otherwise);
}

int CStrictReader::GetInt(std::string_view section, std::string_view key, int low, int high, Lenient otherwise) {
    const std::optional<int> number = FindInt(section, key, low, high);
    if (number)
        return *number;
    SetDamaged();
    return GetLenientInt(section, key, otherwise.ByDefault);
}

int CStrictReader::GetLenientInt(std::string_view section, std::string_view key, int byDefault) const {
    if (!Ini)
        throw NotInOrder();
    return Ini->GetInt(section, key, byDefault);
}

bool CStrictReader::IsEmpty() const {
    return Ini ? Ini->GetSectionCount() == 0 : Rest.empty() && Section.empty();
}

bool CStrictReader::HasSection(std::string_view section) const {
    return Ini ? Ini->GetKeyCount(section) > 0 : section == Section || NextLineIsSection(section);
}

bool CStrictReader::Holds(std::string_view section) const {
    // Read in order, the reading of its first key finds out.
    return !Ini || Ini->GetKeyCount(section) > 0;
}

bool CStrictReader::Holds(std::string_view section, std::string_view key) {
    return !Ini || (Find(section, key) && !Ini->IsCut(section, key));
}

std::string_view CStrictReader::SectionOfKeys(std::string_view section) {
    if (!Ini || Ini->GetKeyCount(section) > 0 || Ini->GetKeyCount("") == 0)
        return section;
    SetDamaged();
    return "";
}

int CStrictReader::CountSections(std::optional<int> stated, std::string_view stem, int most) {
    // Read in order, each item that the count states is read in its turn, and nothing may follow the last.
    if (!Ini)
        return stated.value_or(0);
    return CountItems(stated, Ini->GetSectionNames(), stem, most, {}, std::nullopt);
}

int CStrictReader::CountKeys(std::optional<int> stated, std::string_view section, std::string_view stem, int most,
                             std::string_view suffix) {
    if (!Ini)
        return stated.value_or(0);
    return CountItems(stated, Ini->GetKeyNames(section), stem, most, suffix, section);
}

int CStrictReader::CountItems(std::optional<int> stated, const std::vector<std::string_view>& names,
                              std::string_view stem, int most, std::string_view suffix,
                              std::optional<std::string_view> keysOf) {
    int end = 0;  // One beyond the highest number.
    const std::string lowStem = Lowered(stem), lowSuffix = Lowered(suffix);
    for (const std::string_view name : names) {
        int number = 0;
        const std::string lowName = Lowered(name);
        if (!lowName.starts_with(lowStem) || !lowName.ends_with(lowSuffix) ||
            lowName.size() < lowStem.size() + lowSuffix.size())
            continue;
        const char* digits = lowName.data() + lowStem.size();
        const char* last = lowName.data() + lowName.size() - lowSuffix.size();
        const auto [parsed, error] = std::from_chars(digits, last, number);
        if (error == std::errc() && parsed == last && number >= 0 && number < most)
            end = std::max(end, number + 1);
    }
    // Numbers far beyond what the text can hold are damage, and would cost a long walk.
    end = std::min<qsizetype>(end, 2 * std::ssize(names) + 1);
    int count = 0;
    for (int i = 0; i < end; ++i) {
        const std::string name = Numbered(stem, i);
        count += keysOf ? Holds(*keysOf, name + std::string(suffix)) : Ini->GetKeyCount(name) > 0;
    }
    if (count != stated.value_or(0) || end != count)
        SetDamaged();
    return end;
}
