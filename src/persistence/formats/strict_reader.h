#pragma once

#include <climits>
#include <optional>
#include <set>

#include "persistence/formats/ini_file.h"

/// Reads a stored text as its writer writes it, and tells whether the text is whole: every key that the reader asks
/// for as written always is there, every number and text is in the writer's form, the text holds no section or key
/// that the reader did not ask for, and it is in the writer's own form to its last line end. A reader asks for every
/// key that its writer can write, in the order in which the writer writes them. What is not whole is damage, noted in
/// `damaged` (if given); the reader still takes what the text holds.
///
/// The text is first read line by line, each line once, as the next line that the reader asks for. Only a text that
/// is not just what the writer writes in that order is taken apart as INI text and read again by name: that reading
/// tells a damaged text from one that is whole in another order or letter case, and takes what a damaged text holds.
class CStrictReader {
public:
    /// What `read`, a function of a CStrictReader&, makes of the text.
    template <class Reading>
    static auto Read(QByteArrayView text, bool* damaged, Reading read);

    CStrictReader(const CStrictReader&) = delete;
    CStrictReader& operator=(const CStrictReader&) = delete;

    void SetDamaged();

    // A key that is missing, or whose value is not what the writer writes, is damage; the reader then gets what the
    // lenient reading of the text gives.
    QString GetString(std::string_view section, std::string_view key);
    /// GetString cut to the length that names keep.
    QString GetName(std::string_view section, std::string_view key);
    float GetFloat(std::string_view section, std::string_view key);
    /// A whole number from `low` to `high`; `otherwise` when it is not one.
    int GetInt(std::string_view section, std::string_view key, int low, int high, int otherwise);
    /// In place of a fixed value: the lenient reading of the key, or `ByDefault` where that finds none.
    struct Lenient {
        int ByDefault;
    };
    int GetInt(std::string_view section, std::string_view key, int low, int high, Lenient otherwise);
    /// GetInt of a key that the writer writes only at times: nothing when it is not there, which is no damage.
    std::optional<int> FindInt(std::string_view section, std::string_view key, int low, int high);
    /// The lenient reading of a key of a damaged text, for a value that FindInt did not give.
    int GetLenientInt(std::string_view section, std::string_view key, int byDefault) const;

    /// Whether the text holds nothing at all.
    bool IsEmpty() const;
    /// Whether the text holds a section that the writer writes only at times.
    bool HasSection(std::string_view section) const;
    /// Whether the item of a counted list (see CountSections and CountKeys) is there to be read, so that a damaged
    /// text that lacks it does not add an empty one.
    bool Holds(std::string_view section) const;
    bool Holds(std::string_view section, std::string_view key);
    /// The section of keys that the writer writes into `section`. The keys of a text that lost the line of its first
    /// section stand before any section, which is damage.
    std::string_view SectionOfKeys(std::string_view section);

    /// How many of the sections named `stem` and a number ("Group3") to read. The stated count (nothing when the text
    /// states none) must be that of the items, numbered from 0 on without a gap. The result is one beyond the last item
    /// that the text holds, so that no item that it holds is lost, but at most `most` and at most twice the number of
    /// items of its kind that the text holds.
    int CountSections(std::optional<int> stated, std::string_view stem, int most);
    /// CountSections of the section's keys named `stem`, a number and `suffix` ("Key0", "Point2_X").
    int CountKeys(std::optional<int> stated, std::string_view section, std::string_view stem, int most,
                  std::string_view suffix = {});

private:
    /// Thrown by the reading in order at the first line that is not the one that the reader asks for.
    struct NotInOrder {};

    explicit CStrictReader(QByteArrayView text) : Rest(text.data(), text.size()) {}
    explicit CStrictReader(const CIniFile& ini) : Ini(&ini) {}

    /// The value of the key, with its quotes taken off; nothing when it is not there.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key);
    std::optional<std::string_view> FindInOrder(std::string_view section, std::string_view key);
    bool NextLineIsSection(std::string_view section) const;
    /// Whether the reading in order has read every line.
    bool IsAtEnd() const { return Rest.empty() && (Section.empty() || KeysInSection > 0); }
    /// Whether the text read by name is whole.
    bool IsWhole() const;
    /// Counts sections, or the keys of the section `keysOf`.
    int CountItems(std::optional<int> stated, const std::vector<std::string_view>& names, std::string_view stem,
                   int most, std::string_view suffix, std::optional<std::string_view> keysOf);

    /// Null while the text is read in order.
    const CIniFile* Ini = nullptr;

    // Read in order.
    std::string_view Rest;     ///< The lines that are still to be read.
    std::string_view Section;  ///< The section of the last line read.
    int KeysInSection = 0;

    // Read by name.
    bool IsDamaged = false;
    std::set<std::pair<std::string, std::string>> Taken;  ///< In lower case.
};

template <class Reading>
auto CStrictReader::Read(QByteArrayView text, bool* damaged, Reading read) {
    try {
        CStrictReader inOrder(text);
        auto value = read(inOrder);
        if (inOrder.IsAtEnd())
            return value;
    } catch (const NotInOrder&) {
    }
    const CIniFile ini(text);
    CStrictReader byName(ini);
    auto value = read(byName);
    if (damaged && !byName.IsWhole())
        *damaged = true;
    return value;
}
