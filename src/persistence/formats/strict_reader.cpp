#include "persistence/formats/strict_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

CStrictReader::~CStrictReader() {
    if (!Ini.IsAsWritten())
        IsDamaged = true;
    // The writer writes no empty section, and no key that its reader does not read. Only keys that are there are
    // taken, so every key was taken when as many were.
    std::size_t keys = 0;
    for (const std::string_view section : Ini.GetSectionNames()) {
        const int count = Ini.GetKeyCount(section);
        if (count == 0)
            IsDamaged = true;
        keys += static_cast<std::size_t>(count);
    }
    if (keys != Taken.size())
        IsDamaged = true;
    if (Damaged && IsDamaged)
        *Damaged = true;
}

void CStrictReader::Take(std::string_view section, std::string_view key) {
    Taken.emplace(Lowered(section), Lowered(key));
}

bool CStrictReader::Has(std::string_view section, std::string_view key) {
    if (!Ini.HasKey(section, key))
        return false;
    Take(section, key);
    return !Ini.IsCut(section, key);
}

QString CStrictReader::GetString(std::string_view section, std::string_view key) {
    if (!Has(section, key))
        IsDamaged = true;
    return Ini.GetString(section, key);
}

QString CStrictReader::GetName(std::string_view section, std::string_view key) {
    if (!Has(section, key))
        IsDamaged = true;
    return Ini.GetName(section, key);
}

float CStrictReader::GetFloat(std::string_view section, std::string_view key) {
    const std::string_view text = Ini.FindValue(section, key);
    float number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (!Has(section, key) || text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(number))
        IsDamaged = true;
    return Ini.GetFloat(section, key);
}

int CStrictReader::GetInt(std::string_view section, std::string_view key, int low, int high, int otherwise) {
    const std::optional<int> number = GetOptionalInt(section, key, low, high);
    if (!number)
        IsDamaged = true;
    return number.value_or(otherwise);
}

std::optional<int> CStrictReader::GetOptionalInt(std::string_view section, std::string_view key, int low, int high) {
    if (!Ini.HasKey(section, key))
        return std::nullopt;
    const bool whole = Has(section, key);
    const std::string_view text = Ini.FindValue(section, key);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The writer's form of the number, which has no sign before a positive one and no leading zero.
    if (whole && error == std::errc() && end == text.data() + text.size() && std::to_string(number) == text &&
        number >= low && number <= high)
        return number;
    IsDamaged = true;
    return std::nullopt;
}

int CStrictReader::CountItems(std::optional<int> stated, const std::vector<std::string_view>& names,
                              std::string_view stem, int most, const std::function<bool(int)>& held,
                              std::string_view suffix) {
    int end = 0;  // One beyond the highest number.
    const std::string lowStem = Lowered(stem), lowSuffix = Lowered(suffix);
    for (const std::string_view name : names) {
        int number = 0;
        const std::string lowName = Lowered(name);
        const char* digits = lowName.data() + lowStem.size();
        if (!lowName.starts_with(lowStem) || !lowName.ends_with(lowSuffix) ||
            lowName.size() < lowStem.size() + lowSuffix.size())
            continue;
        const char* last = lowName.data() + lowName.size() - lowSuffix.size();
        const auto [parsed, error] = std::from_chars(digits, last, number);
        if (error == std::errc() && parsed == last && number >= 0 && number < most)
            end = std::max(end, number + 1);
    }
    // Numbers far beyond what the text can hold are damage, and would cost a long walk.
    end = std::min<qsizetype>(end, 2 * std::ssize(names) + 1);
    int count = 0;
    for (int i = 0; i < end; ++i)
        count += held(i);
    if (count != stated.value_or(0) || end != count)
        IsDamaged = true;
    return end;
}
