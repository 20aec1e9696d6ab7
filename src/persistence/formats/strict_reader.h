#pragma once

#include <climits>
#include <functional>
#include <optional>
#include <set>

#include "persistence/formats/ini_file.h"

/// Reads a stored text as its writer writes it, and tells whether the text is whole: every key that the reader asks
/// for as written always is there, every number is the writer's form of a number in its range, the text holds no
/// section or key that the reader did not ask for, and it is in the writer's own form to its last line end. A reader
/// asks for every key that its writer can write. What is not whole is damage, noted in `damaged` (if given) at the
/// end of the reading; the reader still takes what the text holds.
class CStrictReader {
public:
    CStrictReader(const CIniFile& ini, bool* damaged) : Ini(ini), Damaged(damaged) {}
    CStrictReader(const CStrictReader&) = delete;
    CStrictReader& operator=(const CStrictReader&) = delete;
    /// Notes the damage of the whole text.
    ~CStrictReader();

    void SetDamaged() { IsDamaged = true; }

    /// Whether the key is there with a value that did not break off with the text.
    bool Has(std::string_view section, std::string_view key);
    // A key that is missing, or whose value is not what the writer writes, is damage; the reader then gets what the
    // lenient reading of the text gives.
    QString GetString(std::string_view section, std::string_view key);
    /// GetString cut to the length that names keep.
    QString GetName(std::string_view section, std::string_view key);
    float GetFloat(std::string_view section, std::string_view key);
    /// A whole number from `low` to `high`; `otherwise` when it is not one.
    int GetInt(std::string_view section, std::string_view key, int low, int high, int otherwise);
    /// GetInt of a key that the writer writes only at times: nothing when it is not there, which is no damage.
    std::optional<int> GetOptionalInt(std::string_view section, std::string_view key, int low, int high);

    /// How many of the items named `stem`, a number and `suffix` ("Key0", "Group3", "Point2_X") to read, of those among
    /// `names` (the text's sections or a section's keys) that `held` finds there. The stated count (nothing when the
    /// text states none) must be that of the items, numbered from 0 on without a gap. The result is one beyond the last
    /// item that the text holds, so that no item that it holds is lost, but at most `most` and at most twice the
    /// number of names.
    int CountItems(std::optional<int> stated, const std::vector<std::string_view>& names, std::string_view stem,
                   int most, const std::function<bool(int)>& held, std::string_view suffix = {});

    const CIniFile& Ini;

private:
    void Take(std::string_view section, std::string_view key);

    bool* Damaged;
    bool IsDamaged = false;
    std::set<std::pair<std::string, std::string>> Taken;  ///< In lower case.
};
