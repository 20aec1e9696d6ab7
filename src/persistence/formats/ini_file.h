#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QString>

/// An INI text in code page 936, held in memory. Section and key names are ASCII and count without case; of two
/// equal ones the first counts. A value loses its outer blanks and then one pair of quotes when it is read.
class CIniFile {
public:
    /// The longest name that a text keeps: the readers of names cut longer ones. Values come back whole.
    static constexpr int kMaxNameBytes = 259;

    CIniFile() = default;
    explicit CIniFile(QByteArrayView text);

    /// Takes the file's content in place of its own. False, with nothing changed, when it cannot be read or is not a
    /// regular file of at most maxBytes reached by its own name; then *refusal (when given) says why, naming the path.
    bool SetFile(const QString& path, qint64 maxBytes, QString* refusal = nullptr);
    /// Replaces the file only with a complete one, and only a regular file or nothing: a write through a link would
    /// replace the file that it points to. False otherwise, with *refusal (when given) naming the path.
    bool Save(const QString& path, QString* refusal = nullptr) const;
    /// With CRLF line ends, in the order of writing.
    QByteArray ToText() const;

    /// Adds or replaces the key. A line break in the value becomes a blank.
    void WriteString(std::string_view section, std::string_view key, const QString& value);
    void WriteInt(std::string_view section, std::string_view key, int value);
    /// Keeps two decimals.
    void WriteFloat(std::string_view section, std::string_view key, float value);

    // A missing or empty value gives the default. A number is read from the value's beginning, and is 0 without one.
    QString GetString(std::string_view section, std::string_view key, const QString& byDefault = {}) const;
    int GetInt(std::string_view section, std::string_view key, int byDefault = 0) const;
    float GetFloat(std::string_view section, std::string_view key) const;

    // What the text really holds, and so the most that a count stated in it can mean.
    int GetSectionCount() const { return static_cast<int>(Sections.Items.size()); }
    int GetKeyCount(std::string_view section) const;
    /// In the order of the text. Keys that stand before the first section are in the section without a name.
    std::vector<std::string_view> GetSectionNames() const;
    std::vector<std::string_view> GetKeyNames(std::string_view section) const;

    /// Whether the text is just what ToText makes of what it holds: each line a new section or a new key, with the
    /// line end of the writer after every line, the last one too.
    bool IsAsWritten() const { return AsWritten; }
    /// The value's code page bytes, which GetString decodes; empty when the key is missing.
    std::string_view FindValue(std::string_view section, std::string_view key) const;
    /// FindValue, with nothing when the key is missing.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    /// Whether the key is on the last line of a text that breaks off inside that line, so that its value may be cut.
    bool IsCut(std::string_view section, std::string_view key) const;

private:
    /// Values in the order of their arrival, found by name without case.
    template <class Value>
    struct NamedList {
        /// The value of that name, and whether it had to be added.
        std::pair<Value&, bool> Obtain(std::string_view name);
        const Value* Find(std::string_view name) const;

        std::vector<std::pair<std::string, Value>> Items;
        std::unordered_map<std::string, std::size_t> Places;  ///< By the name in lower case.
    };
    using Section = NamedList<std::string>;

    void SetValue(std::string_view section, std::string_view key, std::string value);

    NamedList<Section> Sections;
    bool AsWritten = true;
    std::pair<std::string, std::string> CutKey;  ///< In lower case; empty when the text does not break off.
};

/// What a reader makes of the text after a key's "=": without its outer blanks, then without one pair of quotes.
std::string_view IniValueOf(std::string_view text);

/// The number at the value's beginning, as GetFloat reads it; 0 without one.
float IniFloatOf(std::string_view value);

/// The name with its ASCII letters in lower case, as section and key names are compared.
std::string Lowered(std::string_view name);

/// "Key3" for "Key" and 3.
inline std::string Numbered(std::string_view stem, int number) {
    return std::string(stem) + std::to_string(number);
}
