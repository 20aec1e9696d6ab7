#pragma once

#include <set>
#include <span>

#include "model/groups.h"
#include "persistence/database/db_table.h"

class CExperimentResultTable;

/// The open experiment. A setter changes the memory alone; a Save… writes one column of its row at once, and tells
/// the operator if it cannot.
class CExperiment {
public:
    CExperiment(CExperimentResultTable& table, int key) : id(key), Table(&table) {}

    void SetName(const QString& text) { name = text; }
    void SetTime(const QString& text) { time = text; }
    void SetDescription(const QString& text) { description = text; }
    void SetPlatformName(const QString& text) { platformName = text; }

    bool SaveName() const;
    bool SaveDescription() const;
    bool SavePlatformName() const;
    bool SaveAnimalInfo(const CExprGroupSet& groups) const;
    /// For CTrackStore, which keeps the list in step with the trials' rows.
    bool SaveTrackRecordResult(std::span<const int> trackIds) const;

    QString name;
    QString time;  ///< Of its creation, local: "20260131140509".
    QString description;
    QString platformName;
    int id;

private:
    CExperimentResultTable* Table;
};

/// All that an experiment's row holds.
struct StoredExperiment {
    CExperiment Experiment;
    CExprGroupSet Groups;
    std::vector<int> TrackIds;
};

/// The rows of the experiments, which are never deleted. Every operation reports its own failure; a row that is not
/// there gives false or nothing without a message.
class CExperimentResultTable : private DbTable {
public:
    explicit CExperimentResultTable(CDbConnection& connection) : DbTable(connection, u"ExperimentResult") {}

    std::optional<CExperiment> CreateExperiment();
    std::optional<StoredExperiment> OpenExperiment(int id);

    bool UpdateName(int id, const QString& name);
    bool UpdateDescription(int id, const QString& description);
    bool UpdatePlatformName(int id, const QString& platformName);
    bool SaveAnimalInfo(int id, const CExprGroupSet& groups);
    bool SaveTrackList(int id, std::span<const int> trackIds);

    /// The names of the experiments but `except` whose lists hold any of the trials, in the order of their creation.
    /// One without a name is told by the time it was created. Nothing when they cannot be read.
    QStringList ListHoldersOf(const std::set<int>& trackIds, int except) const;

private:
    bool FindExperiment(int id) const;
    bool UpdateText(QStringView failure, const char* sql, const QString& text, int id);
    bool UpdateIni(QStringView failure, const char* sql, const CIniFile& ini, int id);
};
