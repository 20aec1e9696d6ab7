/*
 * Holds INI text as an ordered list of sections, each an ordered list of keys and values, found by
 * name without regard to the case of ASCII letters. The constructor parses bytes into these lists
 * and ToText turns them back; SetFile and Save join the two to a file on disk. When parsing, the
 * first of two equal sections or keys wins, while SetValue, which the Write methods share,
 * replaces. The parser also notes whether the text is just what ToText would write.
 */
#include "persistence/formats/ini_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QDir>
#include <QSaveFile>

#include "base/own_files.h"
#include "base/text.h"

// The text is taken apart byte by byte. That is safe in code page 936: no blank, quote, line end, '=' or ';' is ever
// part of a longer character, and '[' is only looked for at the start of a line.

namespace {

constexpr int kFloatDecimals = 2;

bool IsBlank(char byte) {
    // The range is codes 9 to 13. Plain comparisons also work for a byte above 127, which may be
    // negative as a char and must not reach isspace like that.
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string_view IniValueOf(std::string_view text) {
    text = Trimmed(text);
    const bool quoted =
        text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\'');
    return quoted ? text.substr(1, text.size() - 2) : text;
}

std::string Lowered(std::string_view name) {
    std::string lowered(name);
    for (char& byte : lowered)
        if (byte >= 'A' && byte <= 'Z')
            byte += 'a' - 'A';
    return lowered;
}

template <class Value>
std::pair<Value&, bool> CIniFile::NamedList<Value>::Obtain(std::string_view name) {
    // Places maps the lowered name to an index in Items, which keeps the name as first written.
    // Items.size() is the index a new item is about to take, so removing or reordering items would
    // break the lookup.
    const auto [place, added] = Places.try_emplace(Lowered(name), Items.size());
    if (added)
        Items.emplace_back(name, Value());
    return {Items[place->second].second, added};
}

template <class Value>
const Value* CIniFile::NamedList<Value>::Find(std::string_view name) const {
    const auto place = Places.find(Lowered(name));
    return place == Places.end() ? nullptr : &Items[place->second].second;
}

CIniFile::CIniFile(QByteArrayView text) {
    // Keys before the first section count for no reader of a section, but tell what a text that lost its first
    // section line held.
    std::pair<std::string, Section> preamble;
    Section* section = &preamble.second;
    for (std::string_view rest(text.data(), text.size()); !rest.empty();) {
        const std::size_t length = std::min(rest.find('\n'), rest.size());
        // A line that lost its line end but not the carriage return before it is whole.
        const bool cut = length == rest.size() && !rest.ends_with('\r');
        const std::string_view line = Trimmed(rest.substr(0, length));
        rest.remove_prefix(std::min(length + 1, rest.size()));

        if (line.starts_with('[')) {
            // A line without its closing bracket still opens its section: [Event0 gives Event0. A
            // repeated section sets the pointer to null, so its keys are skipped until the next
            // new one.
            const auto [found, added] = Sections.Obtain(Trimmed(line.substr(0, line.find(']')).substr(1)));
            section = added ? &found : nullptr;
        } else if (const std::size_t equals = line.find('='); section && equals != line.npos && line.front() != ';') {
            const std::string_view key = Trimmed(line.substr(0, equals));
            if (const auto [value, added] = section->Obtain(key); added) {
                value = IniValueOf(line.substr(equals + 1));
                // A section other than the preamble is the one added last, since a repeated one
                // gave null; hence Items.back().
                if (cut)
                    CutKey = {section == &preamble.second ? "" : Lowered(Sections.Items.back().first), Lowered(key)};
            }
        }
    }
    // Compared before the preamble joins the sections. A comment, a repeated key or a missing last
    // line end makes the two texts differ.
    AsWritten = preamble.second.Items.empty() && ToText() == QByteArrayView(text);
    if (!preamble.second.Items.empty() && !Sections.Find("")) {
        Sections.Places.emplace("", Sections.Items.size());
        Sections.Items.push_back(std::move(preamble));
    }
}

bool CIniFile::SetFile(const QString& path, qint64 maxBytes, QString* refusal) {
    const std::optional<QByteArray> text = ReadOwnFile(path, maxBytes, refusal);
    if (!text)
        return false;
    *this = CIniFile(*text);
    return true;
}

bool CIniFile::Save(const QString& path, QString* refusal) const {
    if (QString why = OwnFileRefusal(path); !why.isEmpty()) {
        if (refusal)
            *refusal = std::move(why);
        return false;
    }
    const QByteArray text = ToText();
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure leaves
    // the old file as it was.
    QSaveFile file(path);
    // Flushed first, because commit() overlooks a failure of its own last write.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() && file.commit())
        return true;
    if (refusal)
        *refusal = QStringLiteral("无法写入文件%1").arg(QDir::toNativeSeparators(path));
    return false;
}

QByteArray CIniFile::ToText() const {
    std::string text;
    for (const auto& [name, section] : Sections.Items) {
        text.append("[").append(name).append("]\r\n");
        for (const auto& [key, value] : section.Items) {
            // Quotes are added where reading would otherwise strip something: a value of a blank
            // and an a is written as " a" and comes back with its blank.
            const std::string_view quote = IniValueOf(value).size() == value.size() ? "" : "\"";
            text.append(key).append("=").append(quote).append(value).append(quote).append("\r\n");
        }
    }
    return QByteArray::fromStdString(text);
}

void CIniFile::WriteString(std::string_view section, std::string_view key, const QString& value) {
    QByteArray bytes = ToCodePage(value);
    // A value has to stay on one line, or its rest would be read as a line of its own. The pair
    // goes first, so that it becomes one blank and not two.
    bytes.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    SetValue(section, key, bytes.toStdString());
}

void CIniFile::WriteInt(std::string_view section, std::string_view key, int value) {
    SetValue(section, key, std::to_string(value));
}

void CIniFile::WriteFloat(std::string_view section, std::string_view key, float value) {
    SetValue(section, key, FormatFixed(value, kFloatDecimals).toStdString());
}

QString CIniFile::GetString(std::string_view section, std::string_view key, const QString& byDefault) const {
    const std::string_view value = FindValue(section, key);
    // A key that is missing and one that is empty both give the default; Find tells them apart.
    return value.empty() ? byDefault : FromCodePage(value);
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int byDefault) const {
    const std::string_view value = FindValue(section, key);
    return value.empty() ? byDefault : LeadingInt(QString::fromLatin1(QByteArrayView(value)));
}

float CIniFile::GetFloat(std::string_view section, std::string_view key) const {
    return IniFloatOf(FindValue(section, key));
}

float IniFloatOf(std::string_view value) {
    float number = 0;
    // from_chars ignores the locale and reads the number at the start, 1.5 from 1.5s; when there
    // is none, number keeps its 0.
    std::from_chars(value.data(), value.data() + value.size(), number);
    // The texts inf and nan parse as numbers, so they are turned into 0 here.
    return std::isfinite(number) ? number : 0;
}

int CIniFile::GetKeyCount(std::string_view section) const {
    const Section* found = Sections.Find(section);
    return found ? static_cast<int>(found->Items.size()) : 0;
}

std::vector<std::string_view> CIniFile::GetSectionNames() const {
    // The views point into this object, so they must not be used after it is changed or destroyed.
    std::vector<std::string_view> names;
    for (const auto& [name, section] : Sections.Items)
        names.emplace_back(name);
    return names;
}

std::vector<std::string_view> CIniFile::GetKeyNames(std::string_view section) const {
    std::vector<std::string_view> names;
    if (const Section* found = Sections.Find(section))
        for (const auto& [name, value] : found->Items)
            names.emplace_back(name);
    return names;
}

bool CIniFile::IsCut(std::string_view section, std::string_view key) const {
    return !CutKey.second.empty() && CutKey.first == Lowered(section) && CutKey.second == Lowered(key);
}

std::string_view CIniFile::FindValue(std::string_view section, std::string_view key) const {
    return Find(section, key).value_or(std::string_view());
}

std::optional<std::string_view> CIniFile::Find(std::string_view section, std::string_view key) const {
    const Section* found = Sections.Find(section);
    const std::string* value = found ? found->Find(key) : nullptr;
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
}

void CIniFile::SetValue(std::string_view section, std::string_view key, std::string value) {
    // Creates the section and the key at first use; a later write changes the value in its old
    // place, so the order of the text stays.
    Sections.Obtain(section).first.Obtain(key).first = std::move(value);
}
