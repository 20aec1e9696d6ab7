#include "persistence/formats/experiment_formats.h"

#include <algorithm>

#include "persistence/formats/strict_reader.h"

namespace {

/// The keys "<stem>Num" and "<stem>0", "<stem>1" …
void WriteValues(CIniFile& ini, const std::string& section, const std::string& stem, const QStringList& values) {
    ini.WriteInt(section, stem + "Num", static_cast<int>(values.size()));
    for (int i = 0; i < values.size(); ++i)
        ini.WriteString(section, Numbered(stem, i), values[i]);
}

/// The values of "<stem>Num" and "<stem>0", "<stem>1" …, in their places; a missing one is empty. `always` for a
/// count that the writer writes also when there are no values.
QStringList ReadValues(CStrictReader& text, const std::string& section, const std::string& stem, bool always,
                       bool names = false) {
    const std::string countKey = stem + "Num";
    const std::optional<int> stated =
        always ? text.GetInt(section, countKey, 0, INT_MAX, 0) : text.GetOptionalInt(section, countKey, 1, INT_MAX);
    const int count = text.CountItems(stated, text.Ini.GetKeyNames(section), stem, INT_MAX,
                                      [&](int i) { return text.Has(section, Numbered(stem, i)); });
    QStringList values;
    for (int i = 0; i < count; ++i) {
        const std::string key = Numbered(stem, i);
        values << (names ? text.Ini.GetName(section, key) : text.Ini.GetString(section, key));
    }
    return values;
}

/// Whether the text holds the section "<stem><number>".
auto SectionHeld(const CIniFile& ini, const std::string& stem) {
    return [&ini, stem](int number) { return ini.GetKeyCount(Numbered(stem, number)) > 0; };
}

}  // namespace

CIniFile WriteAnimalInfo(const CExprGroupSet& groups) {
    CIniFile ini;
    ini.WriteInt("AnimalGroup", "GroupNum", static_cast<int>(groups.GetGroups().size()));
    for (int i = 0; const GroupRecord& group : groups.GetGroups()) {
        const std::string section = Numbered("Group", i++);
        ini.WriteString(section, "GroupName", group.name);
        ini.WriteInt(section, "AnimalNumber", group.animalCount);
        if (!group.attributeValues.isEmpty())
            WriteValues(ini, section, "GroupField", group.attributeValues);
    }

    const std::vector<const AnimalRecord*> edited = groups.CollectEditedAnimals();
    if (!edited.empty())
        ini.WriteInt("EditAnimal", "EditAnimalNumber", static_cast<int>(edited.size()));
    for (int i = 0; const AnimalRecord* animal : edited) {
        const std::string section = Numbered("Animal", i++);
        ini.WriteString(section, "AnimalName", animal->name);
        WriteValues(ini, section, "AnimalField", animal->attributeValues);
    }
    if (!groups.GetAttributeNames().isEmpty())
        WriteValues(ini, "Fields", "FieldName", groups.GetAttributeNames());
    return ini;
}

CExprGroupSet ReadAnimalInfo(const CIniFile& ini, bool* damaged) {
    CStrictReader text(ini, damaged);
    CExprGroupSet groups;
    if (ini.GetKeyCount("Fields") > 0)
        groups.SetAttributeNames(ReadValues(text, "Fields", "FieldName", true, true));

    const std::optional<int> statedGroups = text.GetInt("AnimalGroup", "GroupNum", 0, CExprGroupSet::kMaxGroups, 0);
    const int groupCount = text.CountItems(statedGroups, ini.GetSectionNames(), "Group", CExprGroupSet::kMaxGroups,
                                           SectionHeld(ini, "Group"));
    for (int i = 0; i < groupCount; ++i) {
        const std::string section = Numbered("Group", i);
        if (ini.GetKeyCount(section) == 0)
            continue;
        const QString name = text.GetString(section, "GroupName");
        // A group whose count is damaged keeps its name and values, so that the next save does not drop it.
        const int count = text.GetInt(section, "AnimalNumber", 0, CExprGroupSet::kMaxAnimalsPerGroup, 0);
        const QStringList values = ReadValues(text, section, "GroupField", false);
        if (name.isEmpty())
            text.SetDamaged();
        groups.UpsertGroup(i, name, count, values);
    }

    const std::optional<int> statedEdited = text.GetOptionalInt("EditAnimal", "EditAnimalNumber", 1, INT_MAX);
    const int editedCount =
        text.CountItems(statedEdited, ini.GetSectionNames(), "Animal", INT_MAX, SectionHeld(ini, "Animal"));
    for (int i = 0; i < editedCount; ++i) {
        const std::string section = Numbered("Animal", i);
        if (ini.GetKeyCount(section) == 0)
            continue;
        const QString name = text.GetName(section, "AnimalName");
        const QStringList values = ReadValues(text, section, "AnimalField", true);
        AnimalRecord* animal = groups.FindAnimalByName(name);
        if (animal && !values.isEmpty())
            animal->SetAttributeValues(values);
    }
    return groups;
}

CIniFile WriteTrackList(std::span<const int> ids) {
    CIniFile ini;
    ini.WriteInt("TrackRecord", "Number", static_cast<int>(ids.size()));
    for (int i = 0; const int id : ids)
        ini.WriteInt("TrackRecord", Numbered("Key", i++), id);
    return ini;
}

std::vector<int> ReadTrackList(const CIniFile& ini, bool* damaged) {
    CStrictReader text(ini, damaged);
    // A list that lost its section line still names its trials.
    const std::string_view section =
        ini.GetKeyCount("TrackRecord") == 0 && ini.GetKeyCount("") > 0 ? "" : "TrackRecord";
    if (section.empty())
        text.SetDamaged();
    const std::optional<int> stated = text.GetInt(section, "Number", 0, INT_MAX, 0);
    const int count = text.CountItems(stated, ini.GetKeyNames(section), "Key", INT_MAX,
                                      [&](int i) { return text.Has(section, Numbered("Key", i)); });
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        const std::string key = Numbered("Key", i);
        if (!text.Has(section, key))
            continue;
        // Every stored trial has a key above 0, and is listed once.
        const std::optional<int> id = text.GetOptionalInt(section, key, 1, INT_MAX);
        if (id && std::ranges::find(ids, *id) == ids.end())
            ids.push_back(*id);
        else
            text.SetDamaged();
    }
    return ids;
}
