/*
 * Keeps each experiment as one row of ExperimentResult, with plain texts in some columns and INI
 * text in two others, for the animal groups and the list of trials. A CExperiment carries the
 * row's id and plain texts in memory and hands its saves to the table it points to, so that table
 * must outlive it. It does not keep the groups or the trial ids: OpenExperiment returns them
 * beside it, and the caller passes them whole at each save. Rows are changed within
 * Connection.Atomically.
 */
#include "persistence/experiment.h"

#include <QDateTime>

#include "persistence/formats/experiment_formats.h"

namespace {

constexpr QStringView kReadIniFailure = u"读取动物信息或轨迹数据信息异常";
// Earlier builds made a row with its time alone, wrote the groups at the first save and the list at the first trial,
// so their rows hold NULL for no groups or no trials.
constexpr IniColumn kAnimalInfo{kReadIniFailure, "SELECT AnimalInfo FROM ExperimentResult WHERE id = ?", true};
constexpr IniColumn kTrackList{kReadIniFailure, "SELECT TrackRecordResult FROM ExperimentResult WHERE id = ?", true};

}  // namespace

bool CExperiment::SaveName() const {
    // Writes what the name in memory is now, so SetName has to come first. A failed write does not
    // take the memory back, and the two then differ until a later save succeeds.
    return Table->UpdateName(id, name);
}

bool CExperiment::SaveDescription() const {
    return Table->UpdateDescription(id, description);
}

bool CExperiment::SavePlatformName() const {
    return Table->UpdatePlatformName(id, platformName);
}

bool CExperiment::SaveAnimalInfo(const CExprGroupSet& groups) const {
    return Table->SaveAnimalInfo(id, groups);
}

bool CExperiment::SaveTrackRecordResult(std::span<const int> trackIds) const {
    // The list given replaces the stored one, so it has to name the earlier trials too, or they
    // drop out of the experiment.
    return Table->SaveTrackList(id, trackIds);
}

std::optional<CExperiment> CExperimentResultTable::CreateExperiment() {
    constexpr QStringView kFailure = u"创建实验异常";
    // The id is -1 until AddRow gives the row its own; the object leaves this method only once
    // that has succeeded.
    CExperiment experiment(*this, -1);
    experiment.SetTime(QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"));
    const bool created = Connection.Atomically(kFailure, [&] {
        // With the texts of no groups and no trials, so that an empty one is damage.
        experiment.id =
            AddRow(kFailure, "INSERT INTO ExperimentResult (Time, AnimalInfo, TrackRecordResult) VALUES (?, ?, ?)",
                   experiment.time, SaveFileToColumn(WriteAnimalInfo({})), SaveFileToColumn(WriteTrackList({})));
    });
    return created ? std::optional(experiment) : std::nullopt;
}

std::optional<StoredExperiment> CExperimentResultTable::OpenExperiment(int id) {
    constexpr QStringView kFailure = u"打开实验异常";
    StoredExperiment stored{CExperiment(*this, id)};
    const bool opened = Connection.Atomically(kFailure, [&] {
        DbStatement row = Select(kFailure,
                                 "SELECT Name, Time, Discription, PlatformName, AnimalInfo, TrackRecordResult "
                                 "FROM ExperimentResult WHERE id = ?",
                                 id);
        // Without a row the lambda's false makes the result empty, and `stored`, which has only
        // its id so far, is dropped.
        if (!row.Next())
            return false;
        stored.Experiment.SetName(row.GetText(0));
        stored.Experiment.SetTime(row.GetText(1));
        stored.Experiment.SetDescription(row.GetText(2));
        stored.Experiment.SetPlatformName(row.GetText(3));
        // What a damaged text still holds is kept: every trial that its list still names stays in the next one.
        stored.Groups = ReadColumn(kAnimalInfo, id, row, 4, ReadAnimalInfo);
        stored.TrackIds = ReadColumn(kTrackList, id, row, 5, ReadTrackList);
        return true;
    });
    return opened ? std::optional(std::move(stored)) : std::nullopt;
}

bool CExperimentResultTable::UpdateName(int id, const QString& name) {
    return UpdateText(u"修改实验名称异常", "UPDATE ExperimentResult SET Name = ? WHERE id = ?", name, id);
}

bool CExperimentResultTable::UpdateDescription(int id, const QString& description) {
    return UpdateText(u"修改实验描述信息异常", "UPDATE ExperimentResult SET Discription = ? WHERE id = ?", description,
                      id);
}

bool CExperimentResultTable::UpdatePlatformName(int id, const QString& platformName) {
    return UpdateText(u"修改平台名称异常", "UPDATE ExperimentResult SET PlatformName = ? WHERE id = ?", platformName,
                      id);
}

bool CExperimentResultTable::SaveAnimalInfo(int id, const CExprGroupSet& groups) {
    return UpdateIni(u"修改动物信息异常", "UPDATE ExperimentResult SET AnimalInfo = ? WHERE id = ?",
                     WriteAnimalInfo(groups), id);
}

bool CExperimentResultTable::SaveTrackList(int id, std::span<const int> trackIds) {
    // Ids 4 and 7 become the section TrackRecord with Number=2, Key0=4 and Key1=7.
    return UpdateIni(u"更新轨迹记录异常", "UPDATE ExperimentResult SET TrackRecordResult = ? WHERE id = ?",
                     WriteTrackList(trackIds), id);
}

QStringList CExperimentResultTable::ListHoldersOf(const std::set<int>& trackIds, int except) const {
    QStringList names;
    // No trials have no holders, so the table is not read at all.
    if (trackIds.empty())
        return names;
    const bool read = Connection.Atomically(kReadIniFailure, [&] {
        DbStatement row =
            Select(kReadIniFailure,
                   "SELECT id, Name, Time, TrackRecordResult FROM ExperimentResult WHERE id != ? ORDER BY id", except);
        while (row.Next()) {
            // A damaged list is told when its experiment is opened; what it still holds counts here.
            QString damaged;
            const std::vector<int> ids = ReadColumn(kTrackList, row.GetInt(0), row, 3, ReadTrackList, damaged);
            if (std::ranges::none_of(ids, [&](int id) { return trackIds.contains(id); }))
                continue;
            const QString name = row.GetText(1);
            // Parsed with the format that CreateExperiment writes: 20260131140509 is shown as
            // 2026-01-31 14:05, without the seconds. The two formats have to change together.
            const QDateTime created = QDateTime::fromString(row.GetText(2), u"yyyyMMddHHmmss");
            names << (!name.isEmpty() ? name : QString("未命名,创建于%1").arg(created.toString(u"yyyy-MM-dd HH:mm")));
        }
    });
    // A failure midway may have left some names, and a partial list would look complete, so none
    // are returned.
    return read ? names : QStringList();
}

bool CExperimentResultTable::FindExperiment(int id) const {
    return Select(u"查找实验异常", "SELECT 1 FROM ExperimentResult WHERE id = ?", id).Next();
}

bool CExperimentResultTable::UpdateText(QStringView failure, const char* sql, const QString& text, int id) {
    return Connection.Atomically(failure, [&] { return ChangeRows(failure, sql, text, id); });
}

bool CExperimentResultTable::UpdateIni(QStringView failure, const char* sql, const CIniFile& ini, int id) {
    // The row is looked for first, so that the INI text is turned into a column value only for a
    // row that exists. Both steps share one Atomically call, and a missing row gives false.
    return Connection.Atomically(
        failure, [&] { return FindExperiment(id) && ChangeRows(failure, sql, SaveFileToColumn(ini), id); });
}
