/*
 * Damages texts, first in memory and then in the columns of a real database, and checks that the
 * damage is noticed, reported and kept in a copy. Later saves must keep the trials that the
 * damaged text still names. The format tests call the readers alone. The larger database tests run
 * in stages: one Stores writes the data and Overwrite spoils a text, RowsOf dumps the tables, and
 * another Stores opens the same folder like a later run of the program. The dump comes before that
 * run, since a save changes the database and only the copy then still equals it.
 */
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlcipher/sqlite3.h>

#include "base/own_files.h"
#include "base/text.h"
#include "model/zones/polygon_shape.h"
#include "persistence/formats/event_formats.h"
#include "persistence/formats/experiment_formats.h"
#include "persistence/formats/zone_format.h"
#include "store_fixture.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::SizeIs;

/// Every row of every table of the database, opened with the key, as text. Empty when it does not open.
QByteArray RowsOf(const QString& path, const QString& password) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    // SQLite hands out a handle even when opening fails, and it must be closed in either case, so
    // it gets an owner at once. A wrong key is not noticed by sqlite3_key but by the first
    // statement that reads, which then fails to prepare and leaves the result empty.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> database(handle, sqlite3_close);
    const QByteArray key = password.toUtf8();
    sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    const auto rows = [&](const QByteArray& sql) {
        QByteArray text;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return QByteArray();
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // Each value is written as its type number and its bytes in hex. NULL and an empty
                // text thus stay different, and blanks or line ends inside a value cannot be
                // mistaken for the layout.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
                text += QByteArray::number(sqlite3_column_type(statement, column)) + ':' +
                        QByteArray(bytes, sqlite3_column_bytes(statement, column)).toHex() + ' ';
            }
            text += '\n';
        }
        // sqlite3_close refuses to close a connection with an open statement, so the statement has
        // to end before the owner of the handle does.
        sqlite3_finalize(statement);
        return text;
    };
    QByteArray all;
    for (const QByteArray& line : rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name").split('\n'))
        if (!line.isEmpty()) {
            // The name arrives in the same form as other values: a type digit, a colon, hex digits
            // and a blank. Without the first two characters and the blank, the digits remain.
            const QByteArray table = QByteArray::fromHex(line.mid(2).trimmed());
            // A fixed order of rows makes dumps of equal content equal byte for byte, so that a
            // copy can be compared with its source by ==.
            all += table + '\n' + rows("SELECT * FROM \"" + table + "\" ORDER BY rowid");
        }
    return all;
}

/// Whether that reader finds the text damaged.
template <auto Read>
bool IsDamaged(const QByteArray& text) {
    // The reader is a template argument, so its instances share one plain signature and fit the
    // function pointer Reader in the tables below. What the reader returns is dropped; the flag
    // alone counts.
    bool damaged = false;
    Read(text, &damaged);
    return damaged;
}

TEST(Formats, TextsAsTheirWritersWriteThemAreWhole) {
    using Reader = bool (*)(const QByteArray&);
    std::vector<std::tuple<std::string, Reader, QByteArray>> texts;
    Reader reader = IsDamaged<ReadAnimalInfo>;
    // reader is captured by reference, so add stores whichever reader is set at the time of the
    // call. Each assignment to it must therefore come before the texts it is meant for.
    const auto add = [&](std::string what, const CIniFile& ini) {
        texts.emplace_back(std::move(what), reader, ini.ToText());
    };

    CExprGroupSet groups;
    add("no groups", WriteAnimalInfo(groups));
    groups.SetAttributeNames({"体重", kAwkward, ""});
    add("fields alone", WriteAnimalInfo(groups));
    // Group 0 is as large as allowed, group 19 has no animals, and the others have one to three.
    // Odd ids get two values, even ids none. Groups 1 and 4 come to two animals each, 1 % 3 + 1
    // and 4 % 3 + 1, which the two edits after the loop need, since they use the found pointer
    // directly.
    for (int id = 0; id < CExprGroupSet::kMaxGroups; ++id)
        groups.UpsertGroup(id, id == 4 ? kAwkward : QString("组%1").arg(id),
                           id == 0    ? CExprGroupSet::kMaxAnimalsPerGroup
                           : id == 19 ? 0
                                      : id % 3 + 1,
                           id % 2 ? QStringList{"", " 5 "} : QStringList{});
    groups.FindAnimalByName(MakeAnimalName(kAwkward, 2))->SetAttributeValues({"", "\"x\""});
    groups.FindAnimalByName("组1-动物 1")->SetAttributeValues({});
    add("every group", WriteAnimalInfo(groups));

    reader = IsDamaged<ReadTrackList>;
    add("no trials", WriteTrackList({}));
    std::vector<int> ids;
    // 7919 and 1000003 have no common factor, so the ids are scattered, all different and not 0.
    // Both matter, as a repeated id and an id of 0 count as damage. The largest product, 7919000,
    // fits an int.
    for (int id = 1; id <= 1000; ++id)
        ids.push_back(id * 7919 % 1'000'003);
    ids.push_back(INT_MAX);
    add("many trials", WriteTrackList(ids));

    reader = IsDamaged<ReadEventLog>;
    CEventLog log;
    log.Add(EventKind::ManualKey, kAwkward, 0, 0);
    log.Add(EventKind::ZoneEntry, "", 12.347f, 4);
    log.Add(EventKind::Exploration, "圆柱", 1e6f, 0.005f);
    add("events", WriteEventLog(log));
    reader = IsDamaged<ReadEventKeySet>;
    CEventKeySet keys;
    add("no keys", WriteEventKeySet(keys));
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        keys.Set(letter % 2, letter, letter == 'Q' ? kAwkward : QString(49, u'x'), QString(letter, u'鼠'));
    add("every key", WriteEventKeySet(keys));

    // A damaged zone is one that is not whole, or that does not read as a zone.
    reader = [](const QByteArray& text) {
        // ReadZone can object in two ways, by returning nothing or by returning a zone and setting
        // the flag. The lambda captures nothing, which is what lets it convert to Reader.
        bool damaged = false;
        return !ReadZone(text, &damaged) || damaged;
    };
    CPlatform platform;
    // These zones go to the limits of the format: a grid of the greatest side, corners at both
    // ends of the 16-bit range, a polygon with the greatest number of vertices, and an ellipse in
    // white.
    CPlatformChannel& arena = AddCellArena(platform, "左", CZoneShape::kMaxGridSide);
    arena.AddZone(RectZone("空格 ", ZoneAttribute::Start, -32768, -32768, 32767, 32767));
    std::vector<QPoint> vertices;
    for (int i = 0; i < static_cast<int>(CPolygonShape::kMaxVertices); ++i)
        vertices.emplace_back(i * 3, i % 2 ? 0 : 8000);
    arena.AddZone(NamedZone("多边形", ZoneAttribute::Hidden, ZoneKind::Polygon, vertices));
    ZoneHandle white = NamedZone("白", ZoneAttribute::End, ZoneKind::Ellipse, {{0, 0}, {5, 5}});
    white->Color = Qt::white;
    arena.AddZone(white);
    CPlatform unsplit;
    AddArena(unsplit, "右", 0, 0, 10, 10);
    for (const CPlatform* each : {&platform, &unsplit})
        for (const ZoneHandle& zone : each->GetChannelAt(0)->GetAllZones())
            if (!zone->IsCell())
                add("zone " + zone->GetName().toStdString(), WriteZone(*zone));

    for (const auto& [what, damaged, text] : texts)
        EXPECT_FALSE(damaged(text)) << what;
}

TEST(Formats, ACountBeyondWhatTheTextHoldsIsDamage) {
    CExprGroupSet groups;
    groups.UpsertGroup(0, "A", 2, {"x", ""});
    groups.UpsertGroup(1, "B", 1, {});
    groups.FindAnimalByName("A-动物 2")->SetAttributeValues({"", "5"});
    CEventLog log;
    log.Add(EventKind::ManualKey, "理毛", 1, 2);
    log.Add(EventKind::ZoneEntry, "中央", 3, 0);
    CEventKeySet keys;
    keys.Set(true, 'C', "理毛", "");

    const QByteArray animals = WriteAnimalInfo(groups).ToText();
    const QByteArray trials = WriteTrackList(std::vector{4, 9, 12}).ToText();
    const QByteArray events = WriteEventLog(log).ToText();
    const QByteArray keyText = WriteEventKeySet(keys).ToText();
    // without takes out a line and keeps the rest, like a loss in the middle; before keeps what
    // stands ahead of a marker, like a text whose end was not written.
    const auto without = [](QByteArray text, const char* line) { return text.replace(line, ""); };
    const auto before = [](const QByteArray& text, const char* at) { return text.left(text.indexOf(at)); };
    QByteArray reversed = keyText;
    std::ranges::reverse(reversed);
    QByteArray twice = keyText;
    // 65 is the code of A and 66 that of B, so A now comes twice and B not at all, while the
    // number of entries stays right. A count alone would not notice. Key=90, dropped in a case
    // below, is Z.
    twice.replace("Key=66", "Key=65");

    using Reader = bool (*)(const QByteArray&);
    const Reader animalsDamaged = IsDamaged<ReadAnimalInfo>, trialsDamaged = IsDamaged<ReadTrackList>,
                 eventsDamaged = IsDamaged<ReadEventLog>, keysDamaged = IsDamaged<ReadEventKeySet>;
    // Each reader's cases begin with a whole text that must pass; without it, a reader that calls
    // everything damaged would satisfy the other rows. The list cut before 12 ends in "Key2=", so
    // it has all its lines and lacks only the last value.
    const std::tuple<const char*, Reader, QByteArray, bool> cases[] = {
        {"whole groups", animalsDamaged, animals, false},
        {"no groups", animalsDamaged, WriteAnimalInfo({}).ToText(), false},
        {"a group cut off", animalsDamaged, before(animals, "[Group1]"), true},
        {"a value cut off", animalsDamaged, without(animals, "GroupField1=\r\n"), true},
        {"an edited animal cut off", animalsDamaged, before(animals, "[Animal0]"), true},
        {"an animal's value cut off", animalsDamaged, before(animals, "AnimalField1"), true},
        {"whole list", trialsDamaged, trials, false},
        {"list cut in its last key", trialsDamaged, before(trials, "12"), true},
        {"list missing a middle key", trialsDamaged, without(trials, "Key1=9\r\n"), true},
        {"whole log", eventsDamaged, events, false},
        {"log cut off", eventsDamaged, before(events, "[Event1]"), true},
        {"whole keys", keysDamaged, keyText, false},
        {"reversed keys", keysDamaged, reversed, true},
        {"one letter twice", keysDamaged, twice, true},
        {"keys cut off", keysDamaged, before(keyText, "[Event25]"), true},
        {"a letter lost", keysDamaged, without(keyText, "Key=90\r\n"), true},
        {"garbage keys", keysDamaged, QByteArray("\x8f\x01 ]=[\xff"), true},
    };
    for (const auto& [what, damaged, text, expected] : cases)
        EXPECT_EQ(damaged(text), expected) << what;
}

TEST(Formats, EachCheckAloneSeesItsDamage) {
    CEventLog log;
    log.Add(EventKind::ManualKey, "理毛", 0.5f, 2);
    log.Add(EventKind::ZoneEntry, "中央", 3, 0);
    const QByteArray events = WriteEventLog(log).ToText();
    CExprGroupSet groups;
    groups.SetAttributeNames({"备注"});
    groups.UpsertGroup(0, "对照组", 3, {"备注7"});
    const QByteArray animals = WriteAnimalInfo(groups).ToText();
    const QByteArray zone = WriteZone(*RectZone("圆柱", ZoneAttribute::Interest, 1, 2, 30, 40)).ToText();

    using Reader = bool (*)(const QByteArray&);
    const Reader eventsDamaged = IsDamaged<ReadEventLog>, animalsDamaged = IsDamaged<ReadAnimalInfo>;
    const Reader zoneDamaged = [](const QByteArray& text) {
        bool damaged = false;
        return !ReadZone(text, &damaged) || damaged;
    };
    // The whole texts must pass first. Otherwise a case below could be reported for a reason other
    // than the one change made in it.
    for (const auto& [reader, whole] :
         {std::pair{eventsDamaged, events}, {animalsDamaged, animals}, {zoneDamaged, zone}})
        ASSERT_FALSE(reader(whole)) << whole.toStdString();
    // The texts are in the code page, as stored.
    const auto replace = [](const QByteArray& whole, const QString& from, const QString& to) {
        // The search is done in bytes of the code page, so the text to find and the text to put in
        // are both converted from Unicode first.
        const QByteArray bytes = ToCodePage(from);
        return whole.contains(bytes) ? QByteArray(whole).replace(bytes, ToCodePage(to)) : "not found";
    };
    const auto inEvents = [&](const QString& from, const QString& to) { return replace(events, from, to); };
    const auto inAnimals = [&](const QString& from, const QString& to) { return replace(animals, from, to); };
    const auto inZone = [&](const QString& from, const QString& to) { return replace(zone, from, to); };
    // A NUL in a string literal would end the text there when QString reads it, so it is built as
    // a character and joined in.
    const QString nul(QChar(0));
    // Each text is damaged in one way only, which one check alone sees.
    const std::tuple<const char*, const char*, Reader, QByteArray> cases[] = {
        {"a key that no reader asks for", "every key read", eventsDamaged,
         inEvents("Duration=2.00\r\n", "Duration=2.00\r\nColor=1\r\n")},
        {"line feeds without carriage returns", "as written", eventsDamaged, QByteArray(events).replace("\r\n", "\n")},
        {"blanks around =", "as written", eventsDamaged, inEvents("Start=0.50", "Start = 0.50")},
        {"a key written twice", "as written", eventsDamaged,
         inEvents("EventType=1\r\n", "EventType=1\r\nEventType=1\r\n")},
        {"a blank before a number", "the value's form in order", eventsDamaged, inEvents("Start=0.50", "Start= 0.50")},
        {"a blank after a number", "the value's form in order", eventsDamaged,
         inEvents("Start=0.50\r\n", "Start=0.50 \r\n")},
        {"a name in quotes that it does not need", "the value's form in order", eventsDamaged,
         inEvents("Name=理毛", "Name=\"理毛\"")},
        {"a name in single quotes", "the value's form in order", animalsDamaged,
         inAnimals("GroupName=对照组", "GroupName='对照组'")},
        {"a count with a leading zero", "the integer's form", eventsDamaged, inEvents("EventNum=2", "EventNum=02")},
        {"a count with a plus sign", "the integer's form", eventsDamaged, inEvents("EventNum=2", "EventNum=+2")},
        {"a lost count of animals", "an integer that is there", animalsDamaged, inAnimals("AnimalNumber=3\r\n", "")},
        {"an empty section of another name", "no empty section", eventsDamaged, events + "[Notes]\r\n"},
        {"an empty section between two others", "no empty section in order", animalsDamaged,
         inAnimals("[Fields]", "[EditAnimal]\r\n[Fields]")},
        {"a float that is no number", "a number", eventsDamaged, inEvents("Start=0.50", "Start=half")},
        {"a float that is nan", "a finite number", eventsDamaged, inEvents("Start=0.50", "Start=nan")},
        {"a float in exponent form", "the float's form", eventsDamaged, inEvents("Start=0.50", "Start=5e-1")},
        {"a float without its leading zero", "the float's form", eventsDamaged, inEvents("Start=0.50", "Start=.50")},
        {"a float that no float rounds to", "the float's form", eventsDamaged,
         inEvents("Start=0.50", "Start=16777217.00")},
        {"an event before its trial", "an event's times", eventsDamaged, inEvents("Start=0.50", "Start=-1.25")},
        {"an event of negative length", "an event's times", eventsDamaged, inEvents("Duration=2.00", "Duration=-2.00")},
        {"an event's name holding a carriage return", "no line end in a text", eventsDamaged,
         inEvents("Name=理毛", "Name=理\r毛")},
        {"a field's value holding a carriage return", "no line end in a text", animalsDamaged,
         inAnimals("GroupField0=备注7", "GroupField0=备注\r7")},
        {"a zone's name holding a carriage return", "no line end in a text", zoneDamaged,
         inZone("Name=圆柱", "Name=圆\r柱")},
        {"a group's name holding a NUL", "no NUL in a text", animalsDamaged,
         inAnimals("GroupName=对照组", "GroupName=对照" + nul + "组")},
        {"a zone's name holding a NUL", "no NUL in a text", zoneDamaged, inZone("Name=圆柱", "Name=" + nul + "圆柱")},
        {"an emptied group name", "a group has a name", animalsDamaged, inAnimals("GroupName=对照组", "GroupName=")},
        {"an emptied zone name", "a zone has a name", zoneDamaged, inZone("Name=圆柱", "Name=")},
    };
    // Several of the texts above still give the right value and are refused for their form alone:
    // 5e-1 and .50 are both 0.5. 16777217 is 2^24 + 1, which a float cannot hold; it reads as
    // 16777216 and would be written back differently. The name of the check is printed on failure
    // and not tested itself.
    for (const auto& [what, check, damaged, text] : cases)
        EXPECT_TRUE(damaged(text)) << what << ", seen by " << check;
}

/// One kind of damage, and the text that reports it.
struct DamageCase {
    const char* What;
    const char* Failure;
    // Runs while the Stores that wrote the data is still open, so it can fetch the stored text and
    // put a spoilt one in its place.
    std::function<void(Stores&)> Damage;
};

/// Overwrites a column with bytes, or with NULL, as damage would.
void Overwrite(Stores& db, const char* sql, const std::optional<QByteArray>& bytes) {
    // Goes straight to SQL and past the format writers, so bytes that none of them would produce
    // can be stored. The statement must have one placeholder. An empty optional stands for NULL,
    // which is not the same as an empty text; Next is what runs the update.
    DbStatement statement = db.Connection.OpenTable(u"", sql, kProviderText);
    statement.Bind(bytes);
    statement.Next();
}

std::vector<int> StoredTrialIds(Stores& db) {
    // Reads the column itself and not the loaded track list, so it shows what a save has really
    // put into the database.
    return ReadTrackList(db.Query("SELECT TrackRecordResult FROM ExperimentResult"));
}

TEST(DamagedTexts, AreReportedWithACopyOfTheDatabaseAndTheNextSaveLosesNoListedTrial) {
    // The first cut ends just behind the last "=", so the list names all trials but the last. The
    // second ends in "[Gr", which leaves the first group complete. The third reverses the bytes of
    // one channel's key set and does not touch the trial list.
    const DamageCase cases[] = {
        {"a trial list cut short", "读取动物信息或轨迹数据信息异常",
         [](Stores& db) {
             const QByteArray list = db.Query("SELECT TrackRecordResult FROM ExperimentResult");
             Overwrite(db, "UPDATE ExperimentResult SET TrackRecordResult = ?", list.left(list.lastIndexOf('=') + 1));
         }},
        {"AnimalInfo cut short", "读取动物信息或轨迹数据信息异常",
         [](Stores& db) {
             const QByteArray groups = db.Query("SELECT AnimalInfo FROM ExperimentResult");
             Overwrite(db, "UPDATE ExperimentResult SET AnimalInfo = ?", groups.left(groups.indexOf("[Group1]") + 3));
         }},
        {"a scrambled key set", "读取手动事件设置异常",
         [](Stores& db) {
             QByteArray keys = db.Query("SELECT EventSet FROM PlatformChannel WHERE ChannelName = '左'");
             std::ranges::reverse(keys);
             Overwrite(db, "UPDATE PlatformChannel SET EventSet = ? WHERE ChannelName = '左'", keys);
         }},
    };
    for (const DamageCase& damage : cases) {
        SCOPED_TRACE(damage.What);
        NoticeRecorder notices;
        const TestProgramFolder folder;
        int experimentId = 0;
        std::vector<int> listed;
        {
            Stores db(folder);
            db.Start();
            db.Groups.UpsertGroup(0, "对照组", 3, {"20"});
            db.Groups.UpsertGroup(1, "给药组", 2, {"30"});
            ASSERT_TRUE(db.Experiment->SaveAnimalInfo(db.Groups));
            for (const QString animal : {"对照组-动物 1", "给药组-动物 1", "给药组-动物 2"}) {
                CTrackRecord& trial = AddTrial(db.Tracks, animal);
                FinishTrial(db.Tracks, trial, *db.Platform, "左", RoamingTrack(50, 25));
                ASSERT_TRUE(db.Save(trial));
            }
            listed = db.Tracks.GetTrackIds();
            experimentId = db.Experiment->id;
            damage.Damage(db);
        }
        // The Stores of the block above is closed by now. This is the database exactly as the
        // later run finds it, and the standard that the copy is measured against.
        const QByteArray damaged = RowsOf(folder.DatabasePath, folder.Password);
        ASSERT_FALSE(damaged.isEmpty());
        // Every trial that the damaged text still names must stay in the list.
        std::vector<int> held = listed;
        {
            Stores db(folder);
            // This Stores reads the column but does not open the experiment, so the damage is not
            // reported here. A report at this point would spoil the count of notices and copies
            // expected below.
            const std::vector<int> named = StoredTrialIds(db);
            std::erase_if(held, [&](int id) { return std::ranges::find(named, id) == named.end(); });
        }
        ASSERT_FALSE(held.empty());

        Stores later(folder);
        later.Open(experimentId);
        const QStringList copies = QDir(folder.UserFolder).entryList({"小王-*.mdb"}, QDir::Files);
        ASSERT_THAT(copies, SizeIs(1));
        EXPECT_THAT(copies[0].toStdString(), testing::MatchesRegex("小王-[0-9]{8}-[0-9]{6}\\.mdb"));
        const QString copy = folder.UserFolder + '/' + copies[0];
        EXPECT_THAT(notices.Take(), ElementsAre(QString("%1,原数据库文件已复制为%2").arg(damage.Failure, copy)));
        // The copy must equal the dump taken before the run began, so it has to be made before
        // that run writes anything.
        EXPECT_EQ(RowsOf(copy, folder.Password), damaged);

        CTrackRecord& added = AddTrial(later.Tracks, "对照组-动物 2");
        FinishTrial(later.Tracks, added, *later.Platform, "左", RoamingTrack(50, 25));
        ASSERT_TRUE(later.Save(added));
        // In the first case the list named two of three trials, so the two are expected and then
        // the new one. In the others all three are still named and the new one is the fourth.
        std::vector<int> expected = held;
        expected.push_back(added.TrackRecordID);
        EXPECT_THAT(StoredTrialIds(later), ElementsAreArray(expected));

        // Damage that is found again after that store, in this run or the next, is the damage that the copy keeps:
        // it is named again, as the database of its own time, and not copied again.
        later.Open(experimentId);
        const QStringList again = notices.Take();
        Stores next(folder);
        next.Open(experimentId);
        EXPECT_EQ(notices.Take(), again);
        // If the save has replaced the damaged text with a whole one, there is nothing left to
        // report and this loop has no rounds. The comparison above still requires that the same
        // run and the next one agree.
        for (const QString& notice : again)
            EXPECT_TRUE(notice.contains(QString("损坏的数据原样保存在%1中(那是数据库文件在").arg(copy)))
                << notice.toStdString();
        EXPECT_THAT(QDir(folder.UserFolder).entryList({"小王-*.mdb"}, QDir::Files), SizeIs(1));
        EXPECT_THAT(next.Tracks.GetTrackIds(), ElementsAreArray(expected));
    }
}

TEST(OldRows, ThatEarlierBuildsWroteReadWholeAtEveryOpen) {
    CExprGroupSet groups;
    groups.UpsertGroup(0, "对照组", 2, {});
    // Earlier builds made a new experiment's row with its time alone, and wrote the trial list at the first trial.
    const struct {
        const char* What;
        // No value stands for NULL, the state of a column that was never filled. It must not be
        // reported here, whereas an empty text in the same columns is treated as damage further
        // below.
        std::optional<QByteArray> Groups, Trials;
        QStringList GroupNames;
    } cases[] = {
        {"never saved", std::nullopt, std::nullopt, {}},
        {"saved without trials", WriteAnimalInfo(groups).ToText(), std::nullopt, {"对照组"}},
        {"saved without groups or trials", WriteAnimalInfo({}).ToText(), std::nullopt, {}},
    };
    for (const auto& old : cases) {
        SCOPED_TRACE(old.What);
        NoticeRecorder notices;
        const TestProgramFolder folder;
        int id = 0;
        {
            Stores db(folder);
            db.Start();
            DbStatement insert = db.Connection.OpenTable(
                u"",
                "INSERT INTO ExperimentResult (Time, PlatformName, AnimalInfo, TrackRecordResult) VALUES (?, ?, ?, ?)",
                kProviderText);
            insert.Bind(QString("20261220093000"), db.Platform->GetName(), old.Groups, old.Trials);
            insert.Next();
            id = insert.GetNewKey();
        }
        // The first two runs open the experiment and store nothing, which shows that opening does
        // not turn the row into something the next run would call damaged. The third stores a
        // trial, whose animal need not belong to an existing group: two of the cases have none.
        for (int run = 0; run < 3; ++run) {
            Stores db(folder);
            db.Open(id);
            QStringList names;
            for (const GroupRecord& group : db.Groups.GetGroups())
                names << group.name;
            EXPECT_EQ(names, old.GroupNames) << run;
            EXPECT_THAT(db.Tracks.GetTrackIds(), testing::IsEmpty()) << run;
            if (run == 2) {
                CTrackRecord& trial = AddTrial(db.Tracks, "对照组-动物 1");
                FinishTrial(db.Tracks, trial, *db.Platform, "左", RoamingTrack(50, 25));
                ASSERT_TRUE(db.Save(trial));
            }
        }
        EXPECT_THAT(notices.Take(), testing::IsEmpty());
        EXPECT_THAT(QDir(folder.UserFolder).entryList({"小王-*.mdb"}, QDir::Files), testing::IsEmpty());
        Stores db(folder);
        db.Open(id);
        EXPECT_THAT(db.Tracks.GetTrackIds(), SizeIs(1));
    }
}

/// What happens to the first copy of a damage before the damage is found again.
struct CopyFate {
    const char* What;
    // Gets the path of the first copy and is called after the trials have been stored, just before
    // the second finding.
    std::function<void(const QString& copy)> Act;
    bool SameRun;     ///< Found again by the run that made the copy, rather than the next one.
    int Trials;       ///< Stored between the two findings.
    int CopiesAfter;  ///< How many copies there are then (a deleted one's name may be given again).
};

TEST(DamageCopy, IsAlwaysTheDatabaseOfTheMomentItWasMadeAndIsMadeOnceForOneDamage) {
    const auto touch = [](const QString& copy) {
        // Access and modification time are set a minute ahead, so a copy that was recognised by
        // its time stamp would be taken for a different file.
        const timespec times[2] = {{time(nullptr) + 60, 0}, {time(nullptr) + 60, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
    };
    const auto copyOutAndBack = [](const QString& copy) {
        const QString out = copy + ".out";
        ASSERT_TRUE(QFile::copy(copy, out));
        QFile back(copy);
        // Truncating and rewriting keeps the name and the bytes but makes the file newly written,
        // as when a user carries it to another disk and back.
        ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
        back.write(ContentOf(out));
        back.close();
        QFile::remove(out);
    };
    const auto remove = [](const QString& copy) { ASSERT_TRUE(QFile::remove(copy)); };
    const auto leave = [](const QString&) {};
    const CopyFate cases[] = {
        {"touched", touch, false, 3, 1},
        {"copied out and back", copyOutAndBack, false, 3, 1},
        {"deleted", remove, false, 3, 1},
        {"left alone", leave, false, 3, 1},
        {"touched within the run", touch, true, 0, 1},
        {"deleted within the run", remove, true, 0, 1},
        {"left alone within the run, after stores", leave, true, 3, 1},
    };
    for (const CopyFate& fate : cases) {
        SCOPED_TRACE(fate.What);
        NoticeRecorder notices;
        const TestProgramFolder folder;
        int experimentId = 0;
        {
            Stores db(folder);
            db.Start();
            db.Groups.UpsertGroup(0, "对照组", 6, {"20"});
            ASSERT_TRUE(db.Experiment->SaveAnimalInfo(db.Groups));
            experimentId = db.Experiment->id;
            // The key set is spoilt and not the trial list, because the trials stored between the
            // two findings write the list anew, which would remove the damage before it could be
            // found again.
            QByteArray keys = db.Query("SELECT EventSet FROM PlatformChannel WHERE ChannelName = '左'");
            std::ranges::reverse(keys);
            Overwrite(db, "UPDATE PlatformChannel SET EventSet = ? WHERE ChannelName = '左'", keys);
        }
        // The database as it was when each copy was named as the database of now.
        std::map<QString, QByteArray> madeAs;
        QString named;
        // Each finding names one copy, which is either the database of now or that of its own time.
        const auto find = [&](Stores& db) {
            db.Open(experimentId);
            const QStringList said = notices.Take();
            ASSERT_THAT(said, SizeIs(1));
            // There are two wordings: the database has just been copied, or the damage lies in a
            // copy made earlier. section returns an empty string when the separator does not
            // occur, so an empty result here means the second wording, from which the path is then
            // cut out.
            const QString now = said[0].section("原数据库文件已复制为", 1);
            named = now.isEmpty() ? said[0].section("损坏的数据原样保存在", 1).section("中(那是", 0, 0) : now;
            ASSERT_FALSE(named.isEmpty()) << said[0].toStdString();
            ASSERT_EQ(KindAt(named), PathKind::File) << said[0].toStdString();
            // A copy announced as new is recorded with the database of this moment; if it has the
            // name of a deleted one, it replaces that record. A copy announced as older must
            // already be on record, and is compared with the database of its own time, which the
            // stored trials have changed since.
            if (!now.isEmpty())
                madeAs[named] = RowsOf(folder.DatabasePath, folder.Password);
            else  // The time that it names is that of the copy's name.
                EXPECT_EQ(QDateTime::fromString(said[0].section("那是数据库文件在", 1).section("时的副本", 0, 0),
                                                "yyyy-MM-dd HH:mm:ss")
                              .toString("yyyyMMdd-HHmmss"),
                          QFileInfo(named).completeBaseName().section('-', 1, 2))
                    << said[0].toStdString();
            ASSERT_TRUE(madeAs.contains(named)) << said[0].toStdString();
            EXPECT_TRUE(RowsOf(named, folder.Password) == madeAs[named]) << said[0].toStdString();
        };
        // Held by pointer so that a run can be ended and the next one begun within the same case.
        auto run = std::make_unique<Stores>(folder);
        find(*run);
        const QString first = named;
        // Each stored trial changes the database. A new copy made afterwards would differ from the
        // first one, so find can tell whether the notice speaks of the right moment.
        for (int animal = 1; animal <= fate.Trials; ++animal) {
            CTrackRecord& trial = AddTrial(run->Tracks, "对照组-动物 " + QString::number(animal));
            FinishTrial(run->Tracks, trial, *run->Platform, "右", RoamingTrack(50, 25));
            ASSERT_TRUE(run->Save(trial));
        }
        fate.Act(first);
        // The new Stores is built before the old one is destroyed, so both have the database open
        // for a moment. It starts without anything that the old one held in its members.
        if (!fate.SameRun)
            run = std::make_unique<Stores>(folder);
        find(*run);
        // After a deletion a new copy has to be made, while in the other cases the first one still
        // serves; either way the folder holds one file. find has already compared its content.
        EXPECT_THAT(QDir(folder.UserFolder).entryList({"小王-*.mdb"}, QDir::Files), SizeIs(fate.CopiesAfter));
        // A later run that finds the same damage makes no copy of its own.
        run = std::make_unique<Stores>(folder);
        find(*run);
        EXPECT_THAT(QDir(folder.UserFolder).entryList({"小王-*.mdb"}, QDir::Files), SizeIs(fate.CopiesAfter));
    }
}

/// Changes the value of the first line of that key, or drops the line when the value is null.
std::function<QByteArray(QByteArray)> SetLine(const char* key, const char* value) {
    return [=](QByteArray text) {
        // The key is looked for at the start of a line only. A plain search for "AnimalNumber="
        // would also hit the end of "EditAnimalNumber=". The line is replaced including its line
        // feed.
        const qsizetype start =
            text.startsWith(QByteArray(key) + '=') ? 0 : text.indexOf("\n" + QByteArray(key) + '=') + 1;
        const qsizetype end = text.indexOf('\n', start) + 1;
        // A failed search gives -1 + 1 = 0, which looks like a hit at the very beginning, so the
        // beginning is compared once more to tell the two apart.
        if (start <= 0 && !text.startsWith(QByteArray(key) + '='))
            return QByteArray("key not found");
        // An empty value keeps the line with nothing behind "=", and a null pointer removes the
        // line; the cases below use both as different damages.
        return text.replace(start, end - start, value ? QByteArray(key) + '=' + value + "\r\n" : QByteArray());
    };
}

/// A column of one row.
struct Cell {
    const char* Column;
    const char* Table;
    const char* Row;  ///< The condition that selects it.

    // Both statements are built from the same condition, so the text that is read, damaged and
    // written back belongs to one place. Update leaves one placeholder for Overwrite to bind.
    std::string Select() const { return std::string("SELECT ") + Column + " FROM " + Table + " WHERE " + Row; }
    std::string Update() const { return std::string("UPDATE ") + Table + " SET " + Column + " = ? WHERE " + Row; }
};

/// A text in a cell, and how it is damaged.
struct TextDamage {
    const char* What;
    const char* Failure;
    Cell Text;
    std::function<std::optional<QByteArray>(QByteArray)> Damage;  ///< Nothing for NULL.
    std::vector<int> KeptTrials = {0, 1, 2};                      ///< The trials that the damaged text still names.
    // Compared by name and in order with the groups found in the database after the next save.
    QStringList KeptGroups = {"对照组", "给药组"};
};

TEST(DamagedTexts, OfEveryKindAreReportedWithACopyAndTheNextSaveKeepsWhatTheyName) {
    // The condition 1 selects every row, which is enough here because the test creates a single
    // experiment.
    constexpr Cell kList{"TrackRecordResult", "ExperimentResult", "1"};
    constexpr Cell kGroups{"AnimalInfo", "ExperimentResult", "1"};
    constexpr Cell kEvents{"EventSet", "TrackRecord", "TrackRecordID = 1"};
    // The name alone could select several rows; the lowest rowid settles on one, the same for
    // reading and for writing.
    constexpr Cell kZone{"ParameterSet", "ZoneSetting",
                         "rowid = (SELECT min(rowid) FROM ZoneSetting WHERE ZoneName = '圆柱')"};
    constexpr Cell kKeys{"EventSet", "PlatformChannel", "ChannelName = '左'"};
    constexpr const char* kListFailure = "读取动物信息或轨迹数据信息异常";
    constexpr const char* kEventFailure = "读取事件集合异常";
    constexpr const char* kZoneFailure = "读取区域具体信息异常";
    constexpr const char* kKeysFailure = "读取手动事件设置异常";
    const auto empty = [](const QByteArray&) { return QByteArray(""); };
    const auto null = [](const QByteArray&) { return std::optional<QByteArray>(); };
    const auto cutEnd = [](int bytes) { return [=](QByteArray text) { return text.left(text.size() - bytes); }; };
    const auto replace = [](const char* from, const char* to) {
        return [=](QByteArray text) { return text.contains(from) ? text.replace(from, to) : "not found"; };
    };
    // The last two members are given only where the damage costs something. A wrong count keeps
    // all three trials, because the keys still name them. Key1 changed to 1 or 0 leaves the ids 1
    // and 3, at positions 0 and 2. A written {} replaces the default and means that nothing is
    // kept. 2147483648 is one more than a 32-bit int holds, and 1e0 equals the start of the first
    // event, so its form is the sole difference.
    const TextDamage cases[] = {
        {"a trial count too low", kListFailure, kList, SetLine("Number", "2")},
        {"a negative trial count", kListFailure, kList, SetLine("Number", "-3")},
        {"a trial count that is no number", kListFailure, kList, SetLine("Number", "3x")},
        {"a trial list without its section line", kListFailure, kList, replace("[TrackRecord]\r\n", "")},
        {"a trial list cut in its last id", kListFailure, kList, cutEnd(2), {0, 1}},
        {"a trial listed twice", kListFailure, kList, replace("Key1=2", "Key1=1"), {0, 2}},
        {"a trial id of 0", kListFailure, kList, replace("Key1=2", "Key1=0"), {0, 2}},
        {"a group count too low", kListFailure, kGroups, SetLine("GroupNum", "1")},
        {"a negative group count", kListFailure, kGroups, SetLine("GroupNum", "-2")},
        {"a group count that is no number", kListFailure, kGroups, SetLine("GroupNum", "两")},
        {"a lost group name", kListFailure, kGroups, SetLine("GroupName", nullptr), {0, 1, 2}, {"给药组"}},
        {"a negative animal count", kListFailure, kGroups, SetLine("AnimalNumber", "-3")},
        {"an animal count beyond 32 bits", kListFailure, kGroups, SetLine("AnimalNumber", "2147483648")},
        {"a field count too low", kListFailure, kGroups, SetLine("FieldNameNum", "1")},
        {"an edited animal count too low", kListFailure, kGroups, SetLine("EditAnimalNumber", "1")},
        {"an event count too low", kEventFailure, kEvents, SetLine("EventNum", "1")},
        {"a negative event count", kEventFailure, kEvents, SetLine("EventNum", "-2")},
        {"an event count that is no number", kEventFailure, kEvents, SetLine("EventNum", "")},
        {"an event log without its title", kEventFailure, kEvents, replace("[Title]\r\n", "")},
        {"an event of an unknown kind", kEventFailure, kEvents, SetLine("EventType", "3")},
        {"a zone cut short", kZoneFailure, kZone, replace("Point1_Y=220\r\n", "")},
        {"a zone with more points than stated", kZoneFailure, kZone, SetLine("PointNum", "1")},
        {"a zone with fewer points than stated", kZoneFailure, kZone, SetLine("PointNum", "3")},
        {"a zone point that is no number", kZoneFailure, kZone, SetLine("Point1_X", "250.5")},
        {"a key check of 2", kKeysFailure, kKeys, SetLine("Check", "2")},
        {"an empty zone text", kZoneFailure, kZone, empty},
        {"a NULL zone text", kZoneFailure, kZone, null},
        {"an empty key set", kKeysFailure, kKeys, empty},
        {"a NULL key set", kKeysFailure, kKeys, null},
        {"an empty groups text", kListFailure, kGroups, empty, {0, 1, 2}, {}},
        {"an empty trial list", kListFailure, kList, empty, {}},
        {"an empty event log", kEventFailure, kEvents, empty},
        {"an edited animal of no group", kListFailure, kGroups, SetLine("AnimalNumber", "1")},
        {"a float in exponent form", kEventFailure, kEvents, SetLine("Start", "1e0")},
        {"a float without its leading zero", kEventFailure, kEvents, SetLine("Start", ".50")},
        {"a float with three decimals", kEventFailure, kEvents, SetLine("Start", "1.001")},
        {"a text in UTF-8", kListFailure, kGroups, [](QByteArray text) { return FromCodePage(text).toUtf8(); }},
    };
    for (const TextDamage& damage : cases) {
        SCOPED_TRACE(damage.What);
        NoticeRecorder notices;
        const TestProgramFolder folder;
        int experimentId = 0;
        std::vector<int> listed;
        QStringList names;
        {
            Stores db(folder);
            db.Start();
            db.Groups.SetAttributeNames({"体重", "批次"});
            db.Groups.UpsertGroup(0, "对照组", 3, {"20", "A"});
            db.Groups.UpsertGroup(1, "给药组", 2, {"30", "B"});
            // Two animals are edited, so a stated count of 1 is too low. This one is the second of
            // its group, so when a case reduces the group to one animal, the edit is left without
            // an owner.
            db.Groups.FindAnimalByName("对照组-动物 2")->SetAttributeValues({"21", "A"});
            db.Groups.FindAnimalByName("给药组-动物 1")->SetAttributeValues({"31", "B"});
            ASSERT_TRUE(db.Experiment->SaveAnimalInfo(db.Groups));
            for (const QString animal : {"对照组-动物 1", "给药组-动物 1", "给药组-动物 2"}) {
                CTrackRecord& trial = AddTrial(db.Tracks, animal);
                FinishTrial(db.Tracks, trial, *db.Platform, "左", RoamingTrack(50, 25));
                trial.EventLog.Add(EventKind::ManualKey, "理毛", 1, 2);
                trial.EventLog.Add(EventKind::ZoneEntry, "圆柱", 1.5f, 0);
                ASSERT_TRUE(db.Save(trial));
                names << trial.TrackName;
            }
            listed = db.Tracks.GetTrackIds();
            // The cases contain the ids as literals, such as "Key1=2" and "TrackRecordID = 1".
            // With any other numbering they would damage the wrong thing, so the test stops here.
            ASSERT_THAT(listed, ElementsAre(1, 2, 3));
            experimentId = db.Experiment->id;
            const QByteArray text = db.Query(damage.Text.Select());
            const std::optional<QByteArray> damaged = damage.Damage(text);
            // Makes sure that the damage changed the text at all. After the update the column is
            // read back, where NULL arrives as an empty array.
            ASSERT_NE(damaged, text);
            Overwrite(db, damage.Text.Update().c_str(), damaged);
            ASSERT_EQ(db.Query(damage.Text.Select()), damaged.value_or(QByteArray()));
        }
        const QByteArray rows = RowsOf(folder.DatabasePath, folder.Password);

        Stores later(folder);
        later.Open(experimentId);
        // Event logs are loaded trial by trial, so each is asked for here to bring a damaged one
        // to light. A trial that the damaged list no longer names may be missing, hence the test
        // of the pointer.
        for (const QString& name : names)
            if (CTrackRecord* trial = later.Tracks.FindRecord(name))
                later.Tracks.LoadEvents(*trial);
        const QStringList copies = QDir(folder.UserFolder).entryList({"小王-*.mdb"}, QDir::Files);
        // Leaves this case and goes on with the next, where ASSERT would end the whole test. What
        // follows needs exactly one entry in copies.
        if (copies.size() != 1) {
            ADD_FAILURE() << copies.size() << " copies, and " << notices.Take().size() << " messages";
            continue;
        }
        const QString copy = folder.UserFolder + '/' + copies[0];
        EXPECT_THAT(notices.Take(), ElementsAre(QString("%1,原数据库文件已复制为%2").arg(damage.Failure, copy)));
        EXPECT_EQ(RowsOf(copy, folder.Password), rows);

        CTrackRecord& added = AddTrial(later.Tracks, "对照组-动物 3");
        FinishTrial(later.Tracks, added, *later.Platform, "右", RoamingTrack(50, 25));
        ASSERT_TRUE(later.Save(added));
        // The list has just been written by Save, and this writes the groups. Both columns now
        // hold what was recovered from the damaged texts, and that is what the comparisons below
        // read.
        ASSERT_TRUE(later.Experiment->SaveAnimalInfo(later.Groups));
        std::vector<int> expected;
        for (const int kept : damage.KeptTrials)
            expected.push_back(listed[kept]);
        expected.push_back(added.TrackRecordID);
        EXPECT_THAT(StoredTrialIds(later), ElementsAreArray(expected));
        const CExprGroupSet stored = ReadAnimalInfo(later.Query("SELECT AnimalInfo FROM ExperimentResult"));
        QStringList groups;
        for (const GroupRecord& group : stored.GetGroups())
            groups << group.name;
        EXPECT_EQ(groups, damage.KeptGroups);
        notices.Take();
    }
}

TEST(DamagedTexts, AnEventLogCutShortIsRefusedLikeDamagedPoints) {
    NoticeRecorder notices;
    const TestProgramFolder folder;
    Stores db(folder);
    db.Start();
    CTrackRecord& trial = AddTrial(db.Tracks, "对照组-动物 1");
    FinishTrial(db.Tracks, trial, *db.Platform, "左", RoamingTrack(50, 25));
    trial.EventLog.Add(EventKind::ManualKey, "理毛", 1, 2);
    trial.EventLog.Add(EventKind::ManualKey, "理毛", 3, 2);
    ASSERT_TRUE(db.Save(trial));
    const QByteArray events = db.Query("SELECT EventSet FROM TrackRecord");
    // The cut falls just before the second event, so the first one is still complete. It must not
    // be shown alone, as the record would then look like a trial with one event.
    Overwrite(db, "UPDATE TrackRecord SET EventSet = ?", events.left(events.indexOf("[Event1]")));

    // Returns the path from the notice and the number of copies, so that two findings can be
    // compared in one step. EXPECT is used because ASSERT does not compile in a lambda that
    // returns a value, and value(0) yields an empty string when there was no notice.
    const auto expectRefused = [&](Stores& stores) {
        CTrackRecord& record = *stores.Tracks.FindRecord(trial.TrackName);
        EXPECT_FALSE(stores.Tracks.LoadEvents(record));
        EXPECT_TRUE(record.EventLog.GetAll().empty());
        const QStringList shown = notices.Take();
        const QStringList copies = QDir(folder.UserFolder).entryList({"小王-*.mdb"}, QDir::Files);
        EXPECT_THAT(shown, SizeIs(1));
        EXPECT_TRUE(shown.value(0).startsWith("读取事件集合异常,原数据库文件已复制为")) << shown.value(0).toStdString();
        return std::pair(shown.value(0).section("为", 1), copies.size());
    };
    const auto first = expectRefused(db);
    EXPECT_EQ(first.second, 1);
    // Finding the same damage again in one run gives the same path and no further copy.
    EXPECT_EQ(expectRefused(db), first);

    // Damaged otherwise, the log is not in the first copy.
    Overwrite(db, "UPDATE TrackRecord SET EventSet = ?", events.left(events.indexOf("[Event1]") + 2));
    Stores next(folder);
    next.Open(db.Experiment->id);
    const auto second = expectRefused(next);
    // The log is now two bytes longer, ending in "[E". That is enough to make it a different
    // damage, which needs a copy of its own.
    EXPECT_NE(second.first, first.first);
    EXPECT_EQ(second.second, 2);
    EXPECT_EQ(expectRefused(next), second);
    EXPECT_EQ(RowsOf(second.first, folder.Password), RowsOf(folder.DatabasePath, folder.Password));
}

/// Another program that writes to the database. It runs in a process of its own, since SQLite shares the locks of
/// one process among its connections. Made while this process has no connection open, as a forked SQLite must not
/// inherit one.
class OtherWriter {
public:
    explicit OtherWriter(const TestProgramFolder& folder) {
        // go carries one byte to the child for each attempt, and result brings back the status as
        // one int.
        int go[2], result[2];
        if (pipe(go) != 0 || pipe(result) != 0)
            throw std::runtime_error("no pipe");
        Child = fork();
        if (Child == 0) {
            // Each process closes the ends it does not use. If the child kept its copy of go[1],
            // its own read would not end when the parent closes Go, and the child would stay
            // behind.
            close(go[1]);
            close(result[0]);
            sqlite3* database = nullptr;
            sqlite3_open_v2(QFile::encodeName(folder.DatabasePath).constData(), &database, SQLITE_OPEN_READWRITE,
                            nullptr);
            const QByteArray key = folder.Password.toUtf8();
            sqlite3_key(database, key.constData(), static_cast<int>(key.size()));
            // No busy timeout: an attempt that would have to wait fails at once.
            for (char byte; read(go[0], &byte, 1) == 1;) {
                // BEGIN IMMEDIATE asks for the write lock at once. With a rollback journal the
                // commit also has to wait for readers to finish, so a reader may let this call
                // through and stop the COMMIT after it. Whichever fails first gives the status.
                int status = sqlite3_exec(database, "BEGIN IMMEDIATE; UPDATE ExperimentResult SET Name = '另一个程序'",
                                          nullptr, nullptr, nullptr);
                if (status == SQLITE_OK)
                    status = sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
                // Ends a transaction that is still open. Otherwise the next attempt would fail
                // because it began inside the old one, and not because of a lock.
                if (status != SQLITE_OK)
                    sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
                if (write(result[1], &status, sizeof status) != sizeof status)
                    break;
            }
            // Leaves without exit handlers and without flushing output buffers, both of which the
            // child inherited from the test program and would run a second time.
            _exit(0);
        }
        close(go[0]);
        close(result[1]);
        Go = go[1];
        Result = result[0];
    }
    ~OtherWriter() {
        // Closing Go makes the child's read return 0, which ends its loop. The order matters:
        // waiting for the child before that would not come to an end.
        close(Go);
        close(Result);
        waitpid(Child, nullptr, 0);
    }

    /// The result code of one attempt to commit a change.
    int TryWrite() const {
        // Blocks until the child has answered, so the attempt is over when this returns. -1 means
        // that the pipe failed; SQLite's own codes are not negative.
        int status = -1;
        const char byte = 0;
        if (write(Go, &byte, 1) != 1 || read(Result, &status, sizeof status) != sizeof status)
            return -1;
        return status;
    }

private:
    pid_t Child = -1;
    int Go = -1;
    int Result = -1;
};

TEST(DamageCopy, KeepsTheReadLockAndOpensWithTheKey) {
    NoticeRecorder notices;
    const TestProgramFolder folder;
    constexpr const char* kQuery = "SELECT TrackRecordResult FROM ExperimentResult WHERE id = ?";
    // The count says 2 while three keys follow, so the list is damaged.
    const QByteArray damaged = "[TrackRecord]\r\nNumber=2\r\nKey0=4\r\nKey1=9\r\nKey2=12\r\n";
    int id = 0;
    {
        Stores db(folder);
        id = db.Experiments.CreateExperiment().value().id;
        Overwrite(db, "UPDATE ExperimentResult SET TrackRecordResult = ?", damaged);
    }
    const OtherWriter other(folder);
    // Shows that the writer succeeds while nobody reads, so that SQLITE_BUSY below can be put down
    // to the read lock. This write also sets the name that is looked for in the copy at the end.
    ASSERT_EQ(other.TryWrite(), SQLITE_OK);

    Stores db(folder);
    QString copy;
    ASSERT_TRUE(db.Connection.Atomically(u"", [&] {
        // The first read inside the transaction takes the shared lock, and the transaction holds
        // it until the function ends.
        ASSERT_EQ(db.Query("SELECT count(*) FROM ExperimentResult"), "1");
        EXPECT_EQ(other.TryWrite(), SQLITE_BUSY);
        // POSIX drops all locks of a process on a file as soon as it closes any descriptor of that
        // file. Copying the database by opening and closing it in this process would therefore end
        // the read lock unnoticed; the second SQLITE_BUSY proves that it is still held.
        copy = db.Connection.KeepCopyOfDamage(kQuery, id, damaged).Path;
        // Until the read ends, the other program cannot change what this one reads.
        EXPECT_EQ(other.TryWrite(), SQLITE_BUSY);
    }));
    EXPECT_EQ(other.TryWrite(), SQLITE_OK);
    ASSERT_FALSE(copy.isEmpty());

    // The copy must be a database that opens with the same password, and not just a file with the
    // right name. It holds the damaged bytes unchanged beside the name that the other program
    // committed before the copy.
    CDbConnection opened(copy, folder.Password);
    ASSERT_TRUE(opened.IsOpen());
    DbStatement row =
        opened.OpenTable(u"", "SELECT TrackRecordResult, Name FROM ExperimentResult WHERE id = ?", kProviderText);
    row.Bind(id);
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.GetBytes(0), damaged);
    EXPECT_EQ(row.GetText(1), "另一个程序");
    // KeepCopyOfDamage makes the copy and raises no notice itself.
    EXPECT_THAT(notices.Take(), testing::IsEmpty());
}

}  // namespace
