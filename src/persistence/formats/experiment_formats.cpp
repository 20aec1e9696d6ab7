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
        always ? text.GetInt(section, countKey, 0, INT_MAX, 0) : text.FindInt(section, countKey, 1, INT_MAX);
    const int count = text.CountKeys(stated, section, stem, INT_MAX);
    QStringList values;
    for (int i = 0; i < count; ++i) {
        const std::string key = Numbered(stem, i);
        values << (!text.Holds(section, key) ? QString()
                   : names                   ? text.GetName(section, key)
                                             : text.GetString(section, key));
    }
    return values;
}

/// A group as the text holds it.
struct StoredGroup {
    QString Name;
    int AnimalCount = 0;
    QStringList Values;
};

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

CExprGroupSet ReadAnimalInfo(QByteArrayView stored, bool* damaged) {
    return CStrictReader::Read(stored, damaged, [](CStrictReader& text) {
        const std::optional<int> statedGroups = text.GetInt("AnimalGroup", "GroupNum", 0, CExprGroupSet::kMaxGroups, 0);
        const int groupCount = text.CountSections(statedGroups, "Group", CExprGroupSet::kMaxGroups);
        std::vector<std::pair<int, StoredGroup>> groups;
        for (int i = 0; i < groupCount; ++i) {
            const std::string section = Numbered("Group", i);
            if (!text.Holds(section))
                continue;
            StoredGroup& group = groups.emplace_back(i, StoredGroup()).second;
            group.Name = text.GetString(section, "GroupName");
            // A group whose count is damaged keeps its name and values, so that the next save does not drop it.
            group.AnimalCount = text.GetInt(section, "AnimalNumber", 0, CExprGroupSet::kMaxAnimalsPerGroup, 0);
            group.Values = ReadValues(text, section, "GroupField", false);
            if (group.Name.isEmpty())
                text.SetDamaged();
        }

        const std::optional<int> statedEdited = text.FindInt("EditAnimal", "EditAnimalNumber", 1, INT_MAX);
        const int editedCount = text.CountSections(statedEdited, "Animal", INT_MAX);
        std::vector<std::pair<QString, QStringList>> edited;
        for (int i = 0; i < editedCount; ++i) {
            const std::string section = Numbered("Animal", i);
            if (!text.Holds(section))
                continue;
            QString name = text.GetName(section, "AnimalName");
            edited.emplace_back(std::move(name), ReadValues(text, section, "AnimalField", true));
        }
        const QStringList fields =
            text.HasSection("Fields") ? ReadValues(text, "Fields", "FieldName", true, true) : QStringList();

        // The fields first, since the values of each group and animal are in their order.
        CExprGroupSet set;
        if (!fields.isEmpty())
            set.SetAttributeNames(fields);
        for (const auto& [id, group] : groups)
            set.UpsertGroup(id, group.Name, group.AnimalCount, group.Values);
        for (const auto& [name, values] : edited) {
            AnimalRecord* animal = set.FindAnimalByName(name);
            // The writer writes only animals of its groups: the values of one that no group holds would be lost.
            if (!animal)
                text.SetDamaged();
            else if (!values.isEmpty())
                animal->SetAttributeValues(values);
        }
        return set;
    });
}

CIniFile WriteTrackList(std::span<const int> ids) {
    CIniFile ini;
    ini.WriteInt("TrackRecord", "Number", static_cast<int>(ids.size()));
    for (int i = 0; const int id : ids)
        ini.WriteInt("TrackRecord", Numbered("Key", i++), id);
    return ini;
}

std::vector<int> ReadTrackList(QByteArrayView stored, bool* damaged) {
    return CStrictReader::Read(stored, damaged, [](CStrictReader& text) {
        // A list that lost its section line still names its trials.
        const std::string_view section = text.SectionOfKeys("TrackRecord");
        const std::optional<int> stated = text.GetInt(section, "Number", 0, INT_MAX, 0);
        const int count = text.CountKeys(stated, section, "Key", INT_MAX);
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            const std::string key = Numbered("Key", i);
            if (!text.Holds(section, key))
                continue;
            // Every stored trial has a key above 0, and is listed once.
            const std::optional<int> id = text.FindInt(section, key, 1, INT_MAX);
            if (id && std::ranges::find(ids, *id) == ids.end())
                ids.push_back(*id);
            else
                text.SetDamaged();
        }
        return ids;
    });
}
