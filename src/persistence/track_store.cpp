/*
 * Holds an experiment's trials in memory by name, each with its analysis, and keeps them in step
 * with their rows, their indices and the experiment's list of stored ids, SavedIds. LoadTracks
 * fills the store without points and events, which LoadPoints and LoadEvents fetch when needed.
 * Saving writes the rows and the list together, then the indices that hang on the row's key.
 * Writes run inside Connection.Atomically, which gives false when its step fails or throws a
 * DbError. Members that must follow a rollback are set through Connection.Assign.
 */
#include "persistence/track_store.h"

#include <algorithm>
#include <tuple>

#include "base/text.h"

namespace {

constexpr QStringView kSaveFailure = u"保存轨迹数据异常";

/// Orders names such as "对照组-动物 3-2" by group id, animal and trial. Names of another form come first, and the
/// whole name breaks ties.
struct TrackNameLess {
    bool operator()(const QString& a, const QString& b) const { return KeyOf(a) < KeyOf(b); }

    // For "对照组-动物 3-2" the key is the group's id, 3, 2 and the name. Trial 2 therefore comes
    // before trial 10, which plain text order would reverse. The key only views the name, so it
    // must not outlive it.
    std::tuple<int, int, int, QStringView> KeyOf(const QString& name) const {
        const qsizetype separator = name.lastIndexOf(kAnimalSeparator);
        // The search starts behind the separator's first character, so a dash in the group's name
        // is not taken for the one before the trial. A name without that dash gets trial 0.
        const qsizetype dash = separator < 0 ? -1 : name.indexOf('-', separator + 1);
        return {Groups.FindGroupIdByName(GroupOfAnimal(name)), NumberOfAnimal(name),
                dash < 0 ? 0 : LeadingInt(QStringView(name).mid(dash + 1)), name};
    }

    const CExprGroupSet& Groups;
};

/// A stored result whose channel the platform does not have. Nothing in memory describes it, so writing it again could
/// only file it under a wrong channel and wipe its indices.
bool IsOrphan(const CTrackRecord& record, const CPlatform& platform) {
    // An untested trial holds no result to lose, and one with unsaved data still has its points in
    // memory, so neither is an orphan.
    return record.Tested && !record.HasUnsavedData && !platform.HasChannel(record.GetChannelName());
}

/// Fills one of the record's buffers, unless it holds the only copy.
template <class Buffer, class Read>
bool LoadBuffer(CDbConnection& connection, const CTrackRecord& record, Buffer& buffer, Read read) {
    // Reading here would overwrite points or events that are not in the database yet, so the
    // buffer counts as loaded.
    if (record.HasUnsavedData)
        return true;
    if (!record.Tested || record.TrackRecordID < 0)
        return false;
    // The buffer is replaced only after a complete read. A row that is gone or damaged gives false
    // and leaves the buffer as it was.
    return connection.Atomically(kProviderText, [&] {
        std::optional<Buffer> stored = read(record.TrackRecordID);
        if (stored)
            buffer = std::move(*stored);
        return stored.has_value();
    });
}

}  // namespace

// The tables share one connection, so a single Atomically covers the writes of all four.
CTrackStore::CTrackStore(CDbConnection& connection, const CExprGroupSet& groups)
    : Connection(connection),
      Groups(groups),
      Records(connection),
      ZoneIndices(connection),
      InterestIndices(connection),
      TriggerIndices(connection) {}

// The pointer ends with the next LoadTracks, which clears the trials. DeleteTrack keeps the entry
// and only resets its record.
CTrackStore::Trial* CTrackStore::FindTrial(const QString& name) {
    const auto entry = Trials.find(name);
    return entry == Trials.end() ? nullptr : &entry->second;
}

CTrackRecord* CTrackStore::FindRecord(const QString& name) {
    Trial* trial = FindTrial(name);
    return trial ? &trial->Record : nullptr;
}

CTrackAnalysis* CTrackStore::FindAnalysis(const QString& name) {
    Trial* trial = FindTrial(name);
    return trial ? &trial->Analysis : nullptr;
}

std::vector<TrackEntry> CTrackStore::GetTracks() {
    std::vector<TrackEntry> tracks;
    for (auto& [name, trial] : Trials)
        tracks.push_back({&trial.Record, &trial.Analysis});
    std::ranges::sort(tracks, TrackNameLess{Groups}, [](const TrackEntry& entry) { return entry.Record->TrackName; });
    return tracks;
}

QStringList CTrackStore::ListTrackNames(const QString& animalName) const {
    QStringList names;
    for (const auto& [name, trial] : Trials)
        if (trial.Record.MouseName == animalName)
            names << name;
    std::sort(names.begin(), names.end(), TrackNameLess{Groups});
    return names;
}

bool CTrackStore::HasTracksOfGroup(const QString& group) const {
    return std::ranges::any_of(
        Trials, [&](const auto& entry) { return GroupOfAnimal(entry.second.Record.MouseName) == group; });
}

bool CTrackStore::AnyTrackHasData() const {
    return std::ranges::any_of(Trials, [](const auto& entry) { return entry.second.Record.Tested; });
}

// Atomically gives true only when the read worked and no channel has a trial. A failed read
// therefore counts as having tracks, which errs on the side of keeping them.
bool CTrackStore::PlatformHasTracks(const CPlatform& platform) const {
    const auto hasTracks = [&](const ChannelHandle& channel) {
        return channel->ChannelID >= 0 && Records.HasChannelTracks(channel->ChannelID);
    };
    return !Connection.Atomically(kProviderText,
                                  [&] { return std::ranges::none_of(platform.GetChannels(), hasTracks); });
}

// Finds the trials on the platform's channels that are not in this experiment's list. A failed
// read gives an empty set, not the part collected so far.
std::set<int> CTrackStore::ListOtherTracks(const CPlatform& platform) const {
    std::set<int> ids;
    const bool read = Connection.Atomically(kProviderText, [&] {
        for (const ChannelHandle& channel : platform.GetChannels())
            if (channel->ChannelID >= 0)
                for (const int id : Records.ListChannelTracks(channel->ChannelID))
                    if (std::ranges::find(SavedIds, id) == SavedIds.end())
                        ids.insert(id);
    });
    return read ? ids : std::set<int>();
}

// Null when the name is empty or taken; the trial that already has the name is left as it is. The
// name is copied first because the record is moved from.
CTrackRecord* CTrackStore::AddTrack(CTrackRecord record) {
    const QString name = record.TrackName;
    if (name.isEmpty() || Trials.contains(name))
        return nullptr;
    return &Trials.emplace(name, Trial{std::move(record)}).first->second.Record;
}

bool CTrackStore::SaveTrack(CTrackRecord& record, const CPlatform& platform, const CExperiment& experiment) {
    Trial* const trial = FindTrial(record.TrackName);
    // The record must be the store's own and not a copy of the same name, since the new key and
    // the flags are written to it.
    if (!trial || &trial->Record != &record)
        return false;
    // Counts as saved, with its row and indices left as they are, so that one orphan does not make
    // SaveAll fail.
    if (IsOrphan(record, platform)) {
        record.ReleaseBuffers();
        return true;
    }

    bool indicesFailed = false;
    // Rows and indices succeed together or not at all. When the indices fail, the rows written
    // just before are undone too, and indicesFailed tells this case from a failure of the rows,
    // for which a second attempt is not made.
    const bool whole = Connection.Atomically(kSaveFailure, [&] {
        if (!WriteRows({&trial, 1}, platform, experiment))
            return false;
        indicesFailed = !Connection.Atomically(kSaveFailure, [&] { WriteIndices(*trial, platform); });
        return !indicesFailed;
    });
    // Indices can be computed again, but a trial cannot be run again.
    const bool pointsStored =
        whole || (indicesFailed && record.HasUnsavedData && SaveWithoutIndices(trial, platform, experiment));

    // If only the indices fail, the second attempt stores the points, so HasUnsavedData goes off,
    // yet SaveFailed stays on and the result is false. SaveFailed is what makes the next SaveAll
    // take the trial up again.
    trial->SaveFailed = !whole;
    if (pointsStored)
        record.HasUnsavedData = false;
    record.ReleaseBuffers();
    return whole;
}

// Starts after the first attempt was rolled back, so the record has its earlier key again, or a
// negative one if it was never stored. Clearing has an Atomically of its own, whose result is
// ignored, so that its failure does not stop the rows from being written.
bool CTrackStore::SaveWithoutIndices(Trial* trial, const CPlatform& platform, const CExperiment& experiment) {
    return Connection.Atomically(kSaveFailure, [&] {
        // Those of an earlier test should not stay with the new points, but are not worth losing them for.
        if (trial->Record.TrackRecordID >= 0)
            Connection.Atomically(kSaveFailure, [&] { ClearIndices(trial->Record, platform); });
        return WriteRows({&trial, 1}, platform, experiment);
    });
}

bool CTrackStore::SaveAll(const CPlatform& platform, const CExperiment& experiment) {
    bool saved = true;
    std::vector<Trial*> untested;
    for (const TrackEntry& entry : GetTracks()) {
        Trial* const trial = FindTrial(entry.Record->TrackName);
        // Skips a trial that has a row, nothing unsaved and no failed save behind it.
        if (trial->Record.TrackRecordID >= 0 && !trial->Record.HasUnsavedData && !trial->SaveFailed)
            continue;
        // Each tested trial is saved in its own transaction, so one failure does not undo the
        // others. The &= still calls SaveTrack after an earlier failure.
        if (trial->Record.Tested)
            saved &= SaveTrack(trial->Record, platform, experiment);
        else
            untested.push_back(trial);
    }

    // These are small and can be hundreds, so they share one wait for the disk.
    if (!Connection.Atomically(kSaveFailure, [&] { return WriteRows(untested, platform, experiment); }))
        return false;
    // Cleared only after the shared transaction has held; if it fails, each of these trials keeps
    // its flag.
    for (Trial* trial : untested)
        trial->SaveFailed = false;
    return saved;
}

// Must run inside Atomically, since it throws, and since the keys and SavedIds it sets have to be
// undone if a later step fails.
bool CTrackStore::WriteRows(std::span<Trial* const> trials, const CPlatform& platform, const CExperiment& experiment) {
    // Works on a copy, so SavedIds changes only once all the rows are written.
    std::vector<int> ids = SavedIds;
    for (Trial* trial : trials) {
        CTrackRecord& record = trial->Record;
        // Update gives false when the row is gone, and the trial then goes on to be inserted like
        // a new one.
        if (record.TrackRecordID >= 0 && Records.Update(record, platform))
            continue;
        // A row that has vanished can only be made again while the points are still here.
        if (record.Tested && !record.HasUnsavedData)
            throw DbError{kSaveFailure.toString()};
        // Must come before Insert, which replaces the key. If SavedIds is 4, 7 and the lost row 4
        // comes back as 9, the list becomes 7, 9. For a new trial there is nothing to erase.
        std::erase(ids, record.TrackRecordID);
        Records.Insert(record, platform);
        ids.push_back(record.TrackRecordID);
    }
    // An unchanged list is not written again, so saving trials that already have rows leaves the
    // experiment's list alone.
    return ids == SavedIds || WriteList(std::move(ids), experiment);
}

bool CTrackStore::WriteList(std::vector<int> ids, const CExperiment& experiment) {
    // Set through the connection so that the list in memory goes back together with the stored
    // one.
    Connection.Assign(SavedIds, std::move(ids));
    return experiment.SaveTrackRecordResult(SavedIds);
}

void CTrackStore::ClearIndices(const CTrackRecord& record, const CPlatform& platform) {
    ZoneIndices.Clear(record.TrackRecordID);
    InterestIndices.Clear(record.TrackRecordID);
    // The trigger's latency cannot be computed again, so it outlasts a refresh while the platform has no trigger.
    if (platform.Trigger || record.HasUnsavedData)
        TriggerIndices.Clear(record.TrackRecordID);
}

// Needs the key, so the row must be written first. Clearing before inserting keeps a repeated save
// from leaving two sets of rows for one trial.
void CTrackStore::WriteIndices(const Trial& trial, const CPlatform& platform) {
    if (!trial.Record.Tested)
        return;
    const int id = trial.Record.TrackRecordID;
    ClearIndices(trial.Record, platform);
    ZoneIndices.InsertTrack(id, trial.Analysis);
    InterestIndices.Save(id, trial.Analysis);
    if (platform.Trigger)
        TriggerIndices.Save(id, trial.Analysis.Trigger);
}

// The stored trial goes first, so a failure leaves the record in memory untouched. A trial that
// was never stored is only reset.
bool CTrackStore::DeleteTrack(const QString& name, const CExperiment& experiment) {
    Trial* const trial = FindTrial(name);
    if (!trial)
        return false;
    const int id = trial->Record.TrackRecordID;
    if (id >= 0 && !RemoveTrackId(id, experiment))
        return false;
    trial->Record.Reset();
    return true;
}

// The row and its place in the list go in one transaction, so the list never keeps an id whose row
// was deleted here. An id that is not in the list is no error.
bool CTrackStore::RemoveTrackId(int id, const CExperiment& experiment) {
    return Connection.Atomically(u"删除轨迹数据异常", [&] {
        Records.Delete(id);
        std::vector<int> ids = SavedIds;
        std::erase(ids, id);
        return WriteList(std::move(ids), experiment);
    });
}

bool CTrackStore::RenameVideoFiles(std::span<CTrackRecord* const> records, const QString& fileName) {
    return Connection.Atomically(u"更新录像文件名称异常", [&] {
        for (CTrackRecord* record : records) {
            // If one update fails, the names already changed in memory go back with the rows. A
            // record without a row is renamed in memory only, and its row gets the name when it is
            // saved.
            Connection.Assign(record->VideoRecordFileName, fileName);
            if (record->TrackRecordID >= 0)
                Records.UpdateVideoFileName(record->TrackRecordID, fileName);
        }
    });
}

bool CTrackStore::RebindChannels(const CPlatform& platform) {
    // Untested trials too: left behind, they would be deleted with the old platform.
    return Connection.Atomically(u"更新通道ID异常", [&] {
        // An orphan keeps its stored channel, as the platform has none to give it. A trial without
        // a row gets its channel when it is first saved.
        for (const auto& [name, trial] : Trials)
            if (const CTrackRecord& record = trial.Record; record.TrackRecordID >= 0 && !IsOrphan(record, platform))
                Records.UpdateChannelId(record.TrackRecordID, platform.GetChannelId(record.GetChannelName()));
    });
}

bool CTrackStore::LoadPoints(CTrackRecord& record) const {
    return LoadBuffer(Connection, record, record.Points, [this](int id) { return Records.LoadTrackPoints(id); });
}

bool CTrackStore::LoadEvents(CTrackRecord& record) const {
    return LoadBuffer(Connection, record, record.EventLog, [this](int id) { return Records.LoadTrackEvents(id); });
}

// Without a platform the ids are kept but no trial is loaded, so a later save does not drop them
// from the list. Otherwise only ids known to have no row are left out: of 3, 5 and 8, with 5
// deleted and 8 unreadable, 3 and 8 stay.
void CTrackStore::LoadTracks(std::span<const int> ids, const CPlatform* platform) {
    Trials.clear();
    SavedIds.clear();
    for (const int id : ids)
        if (!platform || LoadTrial(id, *platform))
            SavedIds.push_back(id);
}

/// False only when the trial is known to have no row.
bool CTrackStore::LoadTrial(int id, const CPlatform& platform) {
    // Starts as true so that a read that fails before the next assignment is not taken for a row
    // that is gone, which would cost the trial its place in the list.
    bool hasRow = true;
    Connection.Atomically(kProviderText, [&] {
        std::optional<CTrackRecord> stored = Records.Load(id, platform);
        hasRow = stored.has_value();
        // A stored name that is empty or already loaded is refused by AddTrack. The trial then
        // does not appear in memory, but its id stays in the list.
        const CTrackRecord* record = stored ? AddTrack(std::move(*stored)) : nullptr;
        if (!record || !record->Tested)
            return;
        CTrackAnalysis& analysis = *FindAnalysis(record->TrackName);
        // Must come before the three reads, because rows are matched to zones by name and Setup
        // provides the zones of the trial's channel.
        analysis.Setup(platform, record->GetChannelName());
        ZoneIndices.LoadTrack(id, analysis);
        InterestIndices.Read(id, analysis);
        TriggerIndices.Read(id, analysis.Trigger);
    });
    return hasRow;
}
