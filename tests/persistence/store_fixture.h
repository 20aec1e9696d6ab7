#pragma once

#include <QFile>

#include <gmock/gmock.h>

#include "persistence/platform_store.h"
#include "support/notice_recorder.h"
#include "support/test_program_folder.h"

/// Text with everything that has a meaning in INI or SQL. The last byte of "乚" is ']', and that of "乗" a backslash.
/// The whole content of a file, or nothing.
inline QByteArray ContentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const QString kAwkward = "\"甲\"='乙';[丙]乚乗 ";

/// The stores on one user's database.
struct Stores {
    explicit Stores(const TestProgramFolder& folder) : Connection(folder.DatabasePath, folder.Password) {}

    /// Loads the experiment, which then stands in `Experiment`, with its platform and trials.
    void Open(int experimentId) {
        StoredExperiment stored = Experiments.OpenExperiment(experimentId).value();
        Experiment = stored.Experiment;
        Groups = stored.Groups;
        Platform = Platforms.LoadPlatform(Experiment->platformName);
        Tracks.LoadTracks(stored.TrackIds, Platform.get());
    }

    /// Starts an experiment on a stored platform with the nine-cell channels "左" and "右".
    void Start() {
        Platform = std::make_unique<CPlatform>();
        Platform->SetName("旷场");
        AddNineCellArena(*Platform, "左");
        AddNineCellArena(*Platform, "右").CalibrationValue = 137;
        Platform->Trigger = CEventOption{"上台", "圆柱", 3};
        Experiment = Experiments.CreateExperiment().value();
        Experiment->SetPlatformName(Platform->GetName());
        ASSERT_TRUE(Platforms.AddPlatform(*Platform) && Experiment->SavePlatformName());
    }

    bool Save(CTrackRecord& record) { return Tracks.SaveTrack(record, *Platform, *Experiment); }
    bool SaveAll() { return Tracks.SaveAll(*Platform, *Experiment); }

    /// The first column of the query's first row.
    QByteArray Query(const std::string& sql) {
        DbStatement row = Connection.OpenTable(u"", sql.c_str(), kProviderText);
        return row.Next() ? row.GetBytes(0).toByteArray() : QByteArray();
    }
    int CountRows(const std::string& table) { return Query("SELECT count(*) FROM " + table).toInt(); }

    /// Makes a kind of statement, such as "INSERT ON Ruler", fail until Allow. With "ROLLBACK" it takes the whole
    /// transaction along, as an I/O error does.
    void Refuse(const std::string& statement, const std::string& how = "ABORT") {
        Connection.Execute(
            ("CREATE TEMP TRIGGER refusal BEFORE " + statement + " BEGIN SELECT RAISE(" + how + ", 'no'); END")
                .c_str());
    }
    void Allow() { Connection.Execute("DROP TRIGGER refusal"); }

    CDbConnection Connection;
    CExprGroupSet Groups;
    CPlatformStore Platforms{Connection};
    CExperimentResultTable Experiments{Connection};
    CTrackStore Tracks{Connection, Groups};
    std::unique_ptr<CPlatform> Platform;
    std::optional<CExperiment> Experiment;
};

/// Fails a test that leaves a notice unexamined.
class StoreTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_THAT(Notices.Take(), testing::IsEmpty()); }

    /// What another run of the program would find of the experiment.
    std::unique_ptr<Stores> Reopened() {
        auto stores = std::make_unique<Stores>(Folder);
        stores->Open(Db.Experiment->id);
        return stores;
    }

    NoticeRecorder Notices;
    TestProgramFolder Folder;
    Stores Db{Folder};
};

/// Every stored index, so that two analyses can be compared exactly.
inline auto IndicesOf(const CTrackAnalysis& analysis) {
    std::vector<ZoneStatistics> zones = {analysis.GetTrackStatistics()};
    for (int i = 0; i < analysis.GetZoneCount(); ++i)
        zones.push_back(analysis.GetZoneStatistics(i));
    for (ZoneStatistics& zone : zones)
        zone.Entered = {};
    std::map<QString, InterestValues> interests;
    for (int i = 0; i < analysis.GetInterestCount(); ++i)
        interests[analysis.GetInterestIndex(i).GetName()] = analysis.GetInterestValues(i);
    return std::tuple(zones, interests, analysis.Trigger.ValidLatency);
}
