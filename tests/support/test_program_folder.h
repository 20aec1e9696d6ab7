#pragma once

#include <stdexcept>

#include <QDir>
#include <QTemporaryDir>

#include "persistence/database/db_connection.h"
#include "persistence/setup/program_folder.h"
#include "persistence/track_store.h"
#include "support/model_builders.h"

/// A temporary program folder as ravenfold-init leaves it, with the folder and database of one user, who has no
/// account.
class TestProgramFolder {
public:
    TestProgramFolder() {
        if (!Folder.isValid() || InitProgramFolder(Path) || !QDir().mkpath(UserFolder + "/Video") ||
            !QFile::copy(GetSharedDatabasePath(Path), DatabasePath))
            throw std::runtime_error("cannot set up a program folder");
        Password = ReadDatabasePassword(Path);
    }

private:
    QTemporaryDir Folder;

public:
    const QString Path = Folder.path();
    const QString UserName = "小王";
    const QString UserFolder = Path + "/Database/" + UserName;
    const QString DatabasePath = UserFolder + '/' + UserName + ".mdb";
    QString Password;
};

/// Makes every write over the connection fail, or work again, whoever runs the test. Reading goes on working.
inline void SetSavesFail(CDbConnection& connection, bool fail) {
    connection.Execute(fail ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF");
}

/// Adds the untested trial "<animal>-<number>".
inline CTrackRecord& AddTrial(CTrackStore& store, const QString& animal, int number = 1) {
    CTrackRecord record(animal);
    record.TrackName = animal + '-' + QString::number(number);
    CTrackRecord* added = store.AddTrack(std::move(record));
    if (!added)
        throw std::logic_error("the trial's name is taken");
    return *added;
}

/// Leaves a trial as the end of a test over these points does: tested and analysed, but not yet stored.
inline void FinishTrial(CTrackStore& store, CTrackRecord& record, const CPlatform& platform, const QString& channel,
                        const std::vector<TrackPoint>& points, int frameRate = 25) {
    record.SetChannel(channel);
    record.FrameRate = frameRate;
    record.TrackDate = "2026-01-31 14:05:09";
    record.ClearPoints();
    for (const TrackPoint& point : points)
        record.AddPoint(point);
    record.MarkTested();
    store.FindAnalysis(record.TrackName)->Recompute(platform, record);
}
