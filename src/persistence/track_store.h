#pragma once

#include <map>
#include <set>

#include "persistence/experiment.h"
#include "persistence/tables/index_tables.h"
#include "persistence/tables/track_record_table.h"

/// One trial of the store. Neither pointer is null.
struct TrackEntry {
    CTrackRecord* Record;
    CTrackAnalysis* Analysis;
};

/// The trials of the open experiment, each with its analysis, found by their exact names. They keep their addresses
/// until the next LoadTracks.
///
/// A trial's rows and the experiment's list of trials change in one transaction, and the memory follows only when that
/// has succeeded; so saving and deleting must not be wrapped in a transaction that may still fail. Failures are shown
/// to the operator.
class CTrackStore {
public:
    /// The groups give the trials their order.
    CTrackStore(CDbConnection& connection, const CExprGroupSet& groups);

    int GetTrackCount() const { return static_cast<int>(Trials.size()); }
    bool IsEmpty() const { return Trials.empty(); }
    CTrackRecord* FindRecord(const QString& name);
    CTrackAnalysis* FindAnalysis(const QString& name);
    /// By group id, animal number and trial number, as their names give them.
    std::vector<TrackEntry> GetTracks();
    /// The trials of one animal, in the same order.
    QStringList ListTrackNames(const QString& animalName) const;
    /// Whether a trial was added for an animal of that group. A group's name may begin another's, as "A" does "AB".
    bool HasTracksOfGroup(const QString& group) const;
    bool AnyTrackHasData() const;
    /// Whether any experiment has stored trials on the platform. True also when that cannot be read: it guards them.
    bool PlatformHasTracks(const CPlatform& platform) const;
    /// The keys of the trials stored on the platform that this experiment does not list: those of other experiments.
    /// None when they cannot be read.
    std::set<int> ListOtherTracks(const CPlatform& platform) const;
    /// The experiment's list, in the order of first saving.
    const std::vector<int>& GetTrackIds() const { return SavedIds; }

    /// Takes the record in and returns it in its place; null when its name is empty or taken. Nothing is written.
    CTrackRecord* AddTrack(CTrackRecord record);
    /// Stores a trial of this store with its indices, and with its points and events if they are unsaved; then it
    /// releases the buffers. When only the indices fail, the points are stored all the same and the result is false.
    bool SaveTrack(CTrackRecord& record, const CPlatform& platform, const CExperiment& experiment);
    /// Stores every trial that has no row or whose last save failed. A running trial keeps its buffers.
    bool SaveAll(const CPlatform& platform, const CExperiment& experiment);
    /// Deletes the trial's result; it stays as an untested trial without a row. False also for an unknown name.
    bool DeleteTrack(const QString& name, const CExperiment& experiment);
    /// Gives each of the trials, and each one's row if it has one, the final name of the recording that they share:
    /// all of them at once, or, when that fails, none, so that no two of them name the recording apart.
    bool RenameVideoFiles(std::span<CTrackRecord* const> records, const QString& fileName);
    bool RenameVideoFile(CTrackRecord& record, const QString& fileName) {
        CTrackRecord* const one = &record;
        return RenameVideoFiles({&one, 1}, fileName);
    }
    /// Moves the stored trials to the platform's channels of the same names, after it was stored under a new name.
    bool RebindChannels(const CPlatform& platform);

    /// Fill a tested trial's buffers from its row; call ReleaseBuffers after use. Unsaved data is left as it is.
    bool LoadPoints(CTrackRecord& record) const;
    bool LoadEvents(CTrackRecord& record) const;

    /// Replaces the trials by the listed ones, with their indices but without their points and events. An id whose row
    /// is gone leaves the list. One that cannot be loaded stays in it, as all do when there is no platform.
    void LoadTracks(std::span<const int> ids, const CPlatform* platform);

private:
    struct Trial {
        CTrackRecord Record;
        CTrackAnalysis Analysis;
        bool SaveFailed = false;  ///< Its rows are behind the memory.
    };

    Trial* FindTrial(const QString& name);
    bool SaveWithoutIndices(Trial* trial, const CPlatform& platform, const CExperiment& experiment);
    bool RemoveTrackId(int id, const CExperiment& experiment);
    bool LoadTrial(int id, const CPlatform& platform);

    // Steps within a transaction.
    bool WriteRows(std::span<Trial* const> trials, const CPlatform& platform, const CExperiment& experiment);
    bool WriteList(std::vector<int> ids, const CExperiment& experiment);
    void ClearIndices(const CTrackRecord& record, const CPlatform& platform);
    void WriteIndices(const Trial& trial, const CPlatform& platform);

    CDbConnection& Connection;
    const CExprGroupSet& Groups;
    CTrackRecordTable Records;
    CTrackAnalyzeTable ZoneIndices;
    CInterestAreaAnalyzeTable InterestIndices;
    CEventOptionAnalyzeTable TriggerIndices;
    std::map<QString, Trial> Trials;
    std::vector<int> SavedIds;
};
