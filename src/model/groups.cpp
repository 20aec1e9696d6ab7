/*
 * Keeps the experiment's groups and, under each group's id, a list of animals generated from its
 * name and count. Saving a group or resetting values builds these lists anew, which discards
 * values set on single animals. Renaming attributes rearranges the existing records instead.
 */
#include "model/groups.h"

#include <algorithm>
#include <utility>

#include "base/text.h"

// The number is the animal's place in its list counted from 1, and FindAnimalByName relies on
// that.
QString MakeAnimalName(const QString& group, int number) {
    return group + kAnimalSeparator.toString() + ' ' + QString::number(number);
}

// Both read from the last separator, since a group's own name may contain one.

QString GroupOfAnimal(const QString& animalName) {
    // Without a separator the index is -1, for which left() would return the whole name; the lower
    // bound of 0 gives an empty group instead.
    return animalName.left(std::max<qsizetype>(animalName.lastIndexOf(kAnimalSeparator), 0));
}

int NumberOfAnimal(const QString& animalName) {
    const qsizetype separator = animalName.lastIndexOf(kAnimalSeparator);
    // 0 matches no animal, since numbering starts at 1.
    return separator < 0 ? 0 : LeadingInt(QStringView(animalName).mid(separator + kAnimalSeparator.size()));
}

std::optional<QString> AnimalRecord::GetAttributeValue(qsizetype index) const {
    if (index < 0 || index >= attributeValues.size())
        return std::nullopt;
    return attributeValues[index];
}

void AnimalRecord::SetAttributeValues(const QStringList& values) {
    // An empty list keeps the present values, but the record still counts as edited.
    if (!values.isEmpty())
        attributeValues = values;
    edited = true;
}

bool CExprGroupSet::UpsertGroup(int id, const QString& name, int count, const QStringList& values) {
    // The id is used below as an index into Animals, so it is checked before anything changes. A
    // count of 0 is accepted and gives a group without animals.
    if (id < 0 || id >= kMaxGroups || count < 0 || count > kMaxAnimalsPerGroup)
        return false;
    // An empty name deletes the group and its animals, and succeeds even if the id was not in use.
    if (name.isEmpty()) {
        std::erase_if(Groups, [id](const GroupRecord& group) { return group.id == id; });
        Animals[id].clear();
        return true;
    }

    // The name is cut before the animals are named after it, so their names carry the stored form.
    const GroupRecord group{id, CutToBytes(name, kNameBytes), count, values};
    if (const auto old = std::ranges::find(Groups, id, &GroupRecord::id); old != Groups.end())
        *old = group;
    else
        Groups.push_back(group);
    RebuildGroupAnimals(group, group.attributeValues);
    return true;
}

// Only the animals take these values; the groups' own stay as they were.
void CExprGroupSet::ResetAttributeValues(const QStringList& values) {
    for (const GroupRecord& group : Groups)
        RebuildGroupAnimals(group, values);
}

void CExprGroupSet::SetAttributeNames(const QStringList& names) {
    const QStringList before = std::exchange(AttributeNames, names);
    if (before == names)
        return;
    // Values follow their attribute's name. Going from sex, age to age, weight turns the values m,
    // 5 into 5 and an empty string, since weight has no old place. If there were no names before,
    // values keep their positions.
    const auto rearrange = [&](QStringList& values) {
        QStringList moved;
        for (const QString& name : names)
            moved << values.value(before.isEmpty() ? moved.size() : before.indexOf(name));
        values = moved;
    };
    for (GroupRecord& group : Groups) {
        rearrange(group.attributeValues);
        for (AnimalRecord& animal : Animals[group.id])
            rearrange(animal.attributeValues);
    }
}

const GroupRecord* CExprGroupSet::FindGroupById(int id) const {
    const auto group = std::ranges::find(Groups, id, &GroupRecord::id);
    return group == Groups.end() ? nullptr : &*group;
}

const GroupRecord* CExprGroupSet::FindGroupByName(const QString& name) const {
    const auto group = std::ranges::find(Groups, name, &GroupRecord::name);
    return group == Groups.end() ? nullptr : &*group;
}

int CExprGroupSet::FindGroupIdByName(const QString& name) const {
    const GroupRecord* group = FindGroupByName(name);
    return group ? group->id : -1;
}

int CExprGroupSet::GetGroupAnimalCount(const QString& name) const {
    const GroupRecord* group = FindGroupByName(name);
    // 0 stands for an unknown group as well as for one without animals.
    return group ? group->animalCount : 0;
}

const AnimalRecord* CExprGroupSet::FindAnimalByName(const QString& name) const {
    // The number in a name is the animal's place in its list, so each list has one candidate.
    const int number = NumberOfAnimal(name);
    // Several groups can have an animal of this number, so the full name decides.
    for (const std::vector<AnimalRecord>& animals : Animals)
        if (number >= 1 && number <= std::ssize(animals) && animals[number - 1].name == name)
            return &animals[number - 1];
    return nullptr;
}

AnimalRecord* CExprGroupSet::FindAnimalByName(const QString& name) {
    return const_cast<AnimalRecord*>(std::as_const(*this).FindAnimalByName(name));
}

// The pointers lead into the animal lists and dangle once a group's list is rebuilt.
std::vector<const AnimalRecord*> CExprGroupSet::CollectEditedAnimals() const {
    std::vector<const AnimalRecord*> edited;
    for (const std::vector<AnimalRecord>& animals : Animals)
        for (const AnimalRecord& animal : animals)
            if (animal.edited)
                edited.push_back(&animal);
    return edited;
}

void CExprGroupSet::RebuildGroupAnimals(const GroupRecord& group, const QStringList& values) {
    std::vector<AnimalRecord> animals;
    for (int number = 1; number <= group.animalCount; ++number)
        animals.push_back({MakeAnimalName(group.name, number), values});
    // The new list replaces the old one only when complete, so `values` may even belong to an
    // animal of the old list.
    Animals[group.id] = std::move(animals);
}
