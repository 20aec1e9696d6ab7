#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QStringList>

/// What stands between the group's name and the number in an animal's name.
constexpr QStringView kAnimalSeparator = u"-动物";

/// "对照组-动物 3" for the third animal of "对照组".
QString MakeAnimalName(const QString& group, int number);
/// The two parts of such a name; empty and 0 for any other text.
QString GroupOfAnimal(const QString& animalName);
int NumberOfAnimal(const QString& animalName);

struct GroupRecord {
    int id = 0;
    QString name;
    int animalCount = 0;
    QStringList attributeValues;  ///< One for each attribute field of the platform.
};

struct AnimalRecord {
    QString name;
    QStringList attributeValues;
    bool edited = false;  ///< The values were set for this animal alone.

    std::optional<QString> GetAttributeValue(qsizetype index) const;
    /// An empty list keeps the values; the animal counts as edited either way.
    void SetAttributeValues(const QStringList& values);
};

/// The groups of an experiment, and the animals generated from them. Pointers into it last until the next change.
class CExprGroupSet {
public:
    /// Ids run from 0 to kMaxGroups − 1.
    static constexpr int kMaxGroups = 20;
    /// Far beyond any study; it keeps a slip of the finger or a damaged file from exhausting the memory.
    static constexpr int kMaxAnimalsPerGroup = 9999;

    /// Adds or changes the group and generates its animals anew, which drops the values of single animals.
    /// An empty name removes the group. False, with nothing changed, for an id or count out of range.
    bool UpsertGroup(int id, const QString& name, int count, const QStringList& values);
    /// Gives every animal these values; the groups keep theirs.
    void ResetAttributeValues(const QStringList& values);

    /// The fields to which the values belong. They are the platform's, and can change without this experiment.
    const QStringList& GetAttributeNames() const { return AttributeNames; }
    /// Every value moves to the field of its name, or goes with it. Values whose fields had no names keep their places.
    void SetAttributeNames(const QStringList& names);

    /// In the order in which they were first added.
    const std::vector<GroupRecord>& GetGroups() const { return Groups; }
    const GroupRecord* FindGroupById(int id) const;
    const GroupRecord* FindGroupByName(const QString& name) const;
    /// −1 when there is none.
    int FindGroupIdByName(const QString& name) const;
    /// 0 when there is none.
    int GetGroupAnimalCount(const QString& name) const;

    const AnimalRecord* FindAnimalByName(const QString& name) const;
    AnimalRecord* FindAnimalByName(const QString& name);
    /// By group id, then by number.
    std::vector<const AnimalRecord*> CollectEditedAnimals() const;

private:
    void RebuildGroupAnimals(const GroupRecord& group, const QStringList& values);

    QStringList AttributeNames;
    std::vector<GroupRecord> Groups;
    std::array<std::vector<AnimalRecord>, kMaxGroups> Animals;  ///< By group id.
};
