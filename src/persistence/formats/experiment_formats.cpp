#include "persistence/formats/experiment_formats.h"

#include <algorithm>

namespace {

/// The keys "<stem>Num" and "<stem>0", "<stem>1" …
void WriteValues(CIniFile& ini, const std::string& section, const std::string& stem, const QStringList& values) {
    ini.WriteInt(section, stem + "Num", static_cast<int>(values.size()));
    for (int i = 0; i < values.size(); ++i)
        ini.WriteString(section, Numbered(stem, i), values[i]);
}

/// Whether the text holds as many as it says: a text cut short holds fewer.
class CountCheck {
public:
    explicit CountCheck(bool* damaged) : Damaged(damaged) {}
    /// Notes a stated count that the text does not bear out.
    void Expect(int stated, int held) {
        if (Damaged && held < stated)
            *Damaged = true;
    }

private:
    bool* Damaged;
};

QStringList ReadValues(const CIniFile& ini, const std::string& section, const std::string& stem, CountCheck& check,
                       bool names = false) {
    QStringList values;
    const int stated = ini.GetInt(section, stem + "Num");
    const int count = std::min(stated, ini.GetKeyCount(section));
    int held = 0;
    for (int i = 0; i < count; ++i) {
        const std::string key = Numbered(stem, i);
        held += ini.HasKey(section, key);
        values << (names ? ini.GetName(section, key) : ini.GetString(section, key));
    }
    check.Expect(stated, held);
    return values;
}

/// How many of the numbered sections "<stem>0" … "<stem><count − 1>" the text holds.
int CountSections(const CIniFile& ini, const std::string& stem, int count) {
    int held = 0;
    for (int i = 0; i < std::min(count, ini.GetSectionCount()); ++i)
        held += ini.GetKeyCount(Numbered(stem, i)) > 0;
    return held;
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
    CountCheck check(damaged);
    CExprGroupSet groups;
    groups.SetAttributeNames(ReadValues(ini, "Fields", "FieldName", check, true));
    const int statedGroups = ini.GetInt("AnimalGroup", "GroupNum");
    check.Expect(statedGroups, CountSections(ini, "Group", statedGroups));
    const int groupCount = std::min(statedGroups, CExprGroupSet::kMaxGroups);
    for (int i = 0; i < groupCount; ++i) {
        const std::string section = Numbered("Group", i);
        groups.UpsertGroup(i, ini.GetString(section, "GroupName"), ini.GetInt(section, "AnimalNumber"),
                           ReadValues(ini, section, "GroupField", check));
    }

    const int statedEdited = ini.GetInt("EditAnimal", "EditAnimalNumber");
    check.Expect(statedEdited, CountSections(ini, "Animal", statedEdited));
    const int editedCount = std::min(statedEdited, ini.GetSectionCount());
    for (int i = 0; i < editedCount; ++i) {
        const std::string section = Numbered("Animal", i);
        const QStringList values = ReadValues(ini, section, "AnimalField", check);
        AnimalRecord* animal = groups.FindAnimalByName(ini.GetName(section, "AnimalName"));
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
    std::vector<int> ids;
    const int stated = ini.GetInt("TrackRecord", "Number");
    const int count = std::min(stated, ini.GetKeyCount("TrackRecord"));
    int held = 0;
    for (int i = 0; i < count; ++i) {
        const int id = ini.GetInt("TrackRecord", Numbered("Key", i));
        // Every stored trial has a key above 0.
        held += id > 0;
        ids.push_back(id);
    }
    CountCheck(damaged).Expect(stated, held);
    return ids;
}
