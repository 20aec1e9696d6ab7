/*
 * Maps a platform, its animal fields and its trigger to rows that are found by the platform's
 * name. Insert and Update share PutColumns, which holds one statement for each group of settings,
 * so a new platform and a changed one are written in the same way. Columns that do not apply to
 * the current settings keep their old values, and Load passes over them by the same conditions. A
 * row that is not there gives null or nothing, while an unusable video size is thrown as a
 * DbError.
 */
#include "persistence/tables/platform_tables.h"

QStringList CPlatformSettingTable::ListNames() const {
    QStringList names;
    // Rows without a name are left out: the other statements look a platform up with PlatformName
    // = ?, which a NULL never matches.
    DbStatement row = Select(u"获取所有平台名称异常",
                             "SELECT PlatformName FROM PlatformSetting WHERE PlatformName NOT NULL ORDER BY rowid");
    while (row.Next())
        names << row.GetText(0);
    return names;
}

void CPlatformSettingTable::Insert(const CPlatform& platform) {
    constexpr QStringView kFailure = u"保存平台信息异常";
    // The bare row has to exist first, because PutColumns only updates rows.
    AddRow(kFailure, "INSERT INTO PlatformSetting (PlatformName) VALUES (?)", platform.GetName());
    // The complement of the empty set has each flag on, so all four groups are written.
    PutColumns(kFailure, platform, ~PlatformChanges());
}

void CPlatformSettingTable::Update(const CPlatform& platform, PlatformChanges changes) {
    PutColumns(u"更新平台信息异常", platform, changes);
}

// The flags in changes pick which statements run. With no flag set nothing is written, and a
// platform without a row goes unnoticed.
void CPlatformSettingTable::PutColumns(QStringView failure, const CPlatform& platform, PlatformChanges changes) {
    // Binds the platform's name after the values, so each statement must end with WHERE
    // PlatformName = ? and list its other placeholders in the order of the values. A statement
    // that finds no row throws, so settings are not lost silently.
    const auto put = [&](PlatformChange group, const char* sql, const auto&... values) {
        if (changes.testFlag(group) && !ChangeRows(failure, sql, values..., platform.GetName()))
            throw DbError{failure.toString()};
    };
    // For a camera the path is bound as NULL and coalesce keeps the stored one. A platform
    // switched from the file "d/clip.avi" to a camera still has that path in its row.
    put(PlatformChange::VideoSource,
        "UPDATE PlatformSetting SET VideoSourceType = ?, VideoFilePath = coalesce(?, VideoFilePath), VideoWidth = ?, "
        "VideoHeight = ? WHERE PlatformName = ?",
        platform.VideoSourceType,
        NullUnless(platform.VideoSourceType == VideoSource::File, platform.GetVideoFilePath()), platform.VideoWidth,
        platform.VideoHeight);
    put(PlatformChange::Detection,
        "UPDATE PlatformSetting SET Arithmetic = ?, TrackPosition = ?, MouseWidthMin = ?, MouseWidthMax = ?, "
        "MouseHeightMin = ?, MouseHeightMax = ? WHERE PlatformName = ?",
        platform.Arithmetic, platform.TrackPosition, platform.MouseWidthMin, platform.MouseWidthMax,
        platform.MouseHeightMin, platform.MouseHeightMax);
    // The delays follow the same pattern: with stored delays of 5 and 30, a change to another
    // start mode writes TestMethod and leaves 5 and 30 in place.
    const bool manual = platform.TestMethod == StartMode::Manual;
    put(PlatformChange::TestParameters,
        "UPDATE PlatformSetting SET TestMethod = ?, StartDelay = coalesce(?, StartDelay), "
        "EndDelay = coalesce(?, EndDelay) WHERE PlatformName = ?",
        platform.TestMethod, NullUnless(manual, platform.StartDelay), NullUnless(manual, platform.EndDelay));
    put(PlatformChange::StateThresholds,
        "UPDATE PlatformSetting SET MobilityThreshold = ?, OverlappingAreaRate = ? WHERE PlatformName = ?",
        platform.MobilityThreshold, platform.OverlappingAreaRate);
}

std::unique_ptr<CPlatform> CPlatformSettingTable::Load(const QString& name) const {
    DbStatement row = Select(u"读取平台信息异常",
                             "SELECT VideoSourceType, VideoFilePath, VideoWidth, VideoHeight, Arithmetic, "
                             "TrackPosition, TestMethod, StartDelay, EndDelay, MobilityThreshold, OverlappingAreaRate, "
                             "MouseWidthMin, MouseWidthMax, MouseHeightMin, MouseHeightMax "
                             "FROM PlatformSetting WHERE PlatformName = ?",
                             name);
    // Null means only that no platform has this name; a damaged row throws further down.
    if (!row.Next())
        return nullptr;

    // What a NULL size limit stands for, in pixels; not the limits of a new platform.
    constexpr int kSmallestAnimal = 10;
    constexpr int kLargestAnimal = 300;
    auto platform = std::make_unique<CPlatform>();
    platform->SetName(name);
    platform->VideoSourceType = VideoSource{row.GetInt(0)};
    // The column may still hold the path of an earlier file source, so it is read for a file
    // source alone.
    if (platform->VideoSourceType == VideoSource::File)
        platform->SetVideoFilePath(row.GetText(1));
    // The second argument is the value for a NULL column, so a row without a size keeps the size
    // of a newly made CPlatform.
    platform->VideoWidth = row.GetInt(2, platform->VideoWidth);
    platform->VideoHeight = row.GetInt(3, platform->VideoHeight);
    // Checked after the NULLs are filled in, so that the size tested is the one the platform would
    // really use.
    if (!IsUsableVideoSize(platform->VideoWidth, platform->VideoHeight))
        throw DbError{QString("平台%1的视频尺寸%2×%3已损坏,无法使用")
                          .arg(name)
                          .arg(platform->VideoWidth)
                          .arg(platform->VideoHeight)};
    platform->Arithmetic = BQ_TARGET_COLOR{row.GetInt(4, static_cast<int>(BQ_TARGET_COLOR::Unknown))};
    platform->TrackPosition = BQ_DETECT_POSITION{row.GetInt(5)};
    platform->TestMethod = StartMode{row.GetInt(6)};
    // Delays left over from an earlier manual start are ignored; the platform then keeps those it
    // was made with.
    if (platform->TestMethod == StartMode::Manual) {
        platform->StartDelay = row.GetInt(7);
        platform->EndDelay = row.GetInt(8);
    }
    platform->MobilityThreshold = row.GetFloat(9);
    platform->OverlappingAreaRate = row.GetFloat(10, platform->OverlappingAreaRate);
    // A row with NULL in all four limits gives 10 to 300 for both width and height.
    platform->MouseWidthMin = row.GetInt(11, kSmallestAnimal);
    platform->MouseWidthMax = row.GetInt(12, kLargestAnimal);
    platform->MouseHeightMin = row.GetInt(13, kSmallestAnimal);
    platform->MouseHeightMax = row.GetInt(14, kLargestAnimal);
    return platform;
}

// The result tells whether there was a row of that name.
bool CPlatformSettingTable::Delete(const QString& name) {
    return ChangeRows(kProviderText, "DELETE FROM PlatformSetting WHERE PlatformName = ?", name);
}

// Adds a row and replaces none, so writing a platform's fields anew takes ClearPlatformFields
// first. The unit is stored for a numeric field only and is NULL for the others. The order of the
// calls becomes the order of ListFieldNames.
void CAnimalFieldTable::SaveField(const QString& platformName, const CAnimalField& field) {
    AddRow(u"保存动物信息异常",
           "INSERT INTO AnimalField (PlatformName, FiledName, FieldType, FieldUnit, FieldDiscription) "
           "VALUES (?, ?, ?, ?, ?)",
           platformName, field.Name, field.Type, NullUnless(field.Type == FieldType::Numeric, field.Unit),
           field.Description);
}

void CAnimalFieldTable::ClearPlatformFields(const QString& platformName) {
    ChangeRows(u"清空动物信息异常", "DELETE FROM AnimalField WHERE PlatformName = ?", platformName);
}

QStringList CAnimalFieldTable::ListFieldNames(const QString& platformName) const {
    QStringList names;
    DbStatement row = Select(u"读取动物属性信息异常",
                             "SELECT FiledName FROM AnimalField WHERE PlatformName = ? AND FiledName NOT NULL "
                             "ORDER BY rowid",
                             platformName);
    while (row.Next())
        names << row.GetText(0);
    return names;
}

// Should a name occur twice, the row with the lowest rowid is the one returned. The unit of a
// field that is not numeric comes back empty, whatever its column holds.
std::optional<CAnimalField> CAnimalFieldTable::ReadField(const QString& platformName, const QString& fieldName) const {
    DbStatement row = Select(u"读取动物信息异常",
                             "SELECT FieldType, FieldUnit, FieldDiscription FROM AnimalField "
                             "WHERE PlatformName = ? AND FiledName = ? ORDER BY rowid",
                             platformName, fieldName);
    if (!row.Next())
        return std::nullopt;
    const FieldType type{row.GetInt(0)};
    return CAnimalField{fieldName, type, type == FieldType::Numeric ? row.GetText(1) : QString(), row.GetText(2)};
}

void CEventOptionTable::Save(const QString& platformName, const CEventOption& option) {
    AddRow(u"保存事件与动作信息异常",
           "INSERT INTO EventOption (PlatformName, EventName, RelativeZone, ContinuesTimeThresh) VALUES (?, ?, ?, ?)",
           platformName, option.EventName, option.RelativeZone, option.ContinuesTimeThresh);
}

// The event's name is part of the search and is not rewritten. A trigger whose EventName has
// changed therefore finds no row and gives false.
bool CEventOptionTable::Update(const QString& platformName, const CEventOption& option) {
    return ChangeRows(
        u"更新事件与动作信息异常",
        "UPDATE EventOption SET RelativeZone = ?, ContinuesTimeThresh = ? WHERE PlatformName = ? AND EventName = ?",
        option.RelativeZone, option.ContinuesTimeThresh, platformName, option.EventName);
}

// Takes one trigger for each platform: the row with the lowest rowid, if there are several.
std::optional<CEventOption> CEventOptionTable::Read(const QString& platformName) const {
    DbStatement row = Select(
        u"读取事件与动作信息异常",
        "SELECT EventName, RelativeZone, ContinuesTimeThresh FROM EventOption WHERE PlatformName = ? ORDER BY rowid",
        platformName);
    if (!row.Next())
        return std::nullopt;
    return CEventOption{row.GetText(0), row.GetText(1), row.GetInt(2)};
}

// Works by platform alone, so it removes the platform's triggers whatever their names.
void CEventOptionTable::Delete(const QString& platformName) {
    ChangeRows(u"删除事件与动作信息异常", "DELETE FROM EventOption WHERE PlatformName = ?", platformName);
}
