#pragma once

#include "model/platform/changes.h"
#include "model/platform/platform.h"
#include "persistence/database/db_table.h"

// The tables of a platform's own settings, all keyed by its name.

class CPlatformSettingTable : private DbTable {
public:
    explicit CPlatformSettingTable(CDbConnection& connection) : DbTable(connection, u"PlatformSetting") {}

    QStringList ListNames() const;
    void Insert(const CPlatform& platform);
    /// Rewrites the groups of columns that changed. The path is written for a file source only, and the two times for
    /// a manual start only.
    void Update(const CPlatform& platform, PlatformChanges changes);
    /// A platform without channels, fields and trigger; null when there is none of that name.
    std::unique_ptr<CPlatform> Load(const QString& name) const;
    bool Delete(const QString& name);

private:
    void PutColumns(QStringView failure, const CPlatform& platform, PlatformChanges changes);
};

class CAnimalFieldTable : private DbTable {
public:
    explicit CAnimalFieldTable(CDbConnection& connection) : DbTable(connection, u"AnimalField") {}

    void SaveField(const QString& platformName, const CAnimalField& field);
    void ClearPlatformFields(const QString& platformName);
    /// In the order of saving.
    QStringList ListFieldNames(const QString& platformName) const;
    std::optional<CAnimalField> ReadField(const QString& platformName, const QString& fieldName) const;
};

/// The triggers.
class CEventOptionTable : private DbTable {
public:
    explicit CEventOptionTable(CDbConnection& connection) : DbTable(connection, u"EventOption") {}

    void Save(const QString& platformName, const CEventOption& option);
    /// False when the platform has no trigger of that name.
    bool Update(const QString& platformName, const CEventOption& option);
    std::optional<CEventOption> Read(const QString& platformName) const;
    void Delete(const QString& platformName);
};
