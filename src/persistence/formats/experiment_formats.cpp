#include "persistence/formats/experiment_formats.h"

#include <algorithm>

namespace {

/// The keys "<stem>Num" and "<stem>0", "<stem>1" …
void WriteValues(CIniFile& ini, const std::string& section, const std::string& stem, const QStringList& values) {
    ini.WriteInt(section, stem + "Num", static_cast<int>(values.size()));
    for (int i = 0; i < values.size(); ++i)
        ini.WriteString(section, Numbered(stem, i), values[i]);
}

QStringList ReadValues(const CIniFile& ini, const std::string& section, const std::string& stem) {
    QStringList values;
    const int count = std::min(ini.GetInt(section, stem + "Num"), ini.GetKeyCount(section));
    for (int i = 0; i < count; ++i)
        values << ini.GetString(section, Numbered(stem, i));
    return values;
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

CExprGroupSet ReadAnimalInfo(const CIniFile& ini) {
    CExprGroupSet groups;
    groups.SetAttributeNames(ReadValues(ini, "Fields", "FieldName"));
    const int groupCount = std::min(ini.GetInt("AnimalGroup", "GroupNum"), CExprGroupSet::kMaxGroups);
    for (int i = 0; i < groupCount; ++i) {
        const std::string section = Numbered("Group", i);
        groups.UpsertGroup(i, ini.GetString(section, "GroupName"), ini.GetInt(section, "AnimalNumber"),
                           ReadValues(ini, section, "GroupField"));
    }

    const int editedCount = std::min(ini.GetInt("EditAnimal", "EditAnimalNumber"), ini.GetSectionCount());
    for (int i = 0; i < editedCount; ++i) {
        const std::string section = Numbered("Animal", i);
        const QStringList values = ReadValues(ini, section, "AnimalField");
        AnimalRecord* animal = groups.FindAnimalByName(ini.GetString(section, "AnimalName"));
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

std::vector<int> ReadTrackList(const CIniFile& ini) {
    std::vector<int> ids;
    const int count = std::min(ini.GetInt("TrackRecord", "Number"), ini.GetKeyCount("TrackRecord"));
    for (int i = 0; i < count; ++i)
        ids.push_back(ini.GetInt("TrackRecord", Numbered("Key", i)));
    return ids;
}
