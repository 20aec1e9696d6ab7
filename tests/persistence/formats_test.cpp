/*
 * Checks the text and binary forms in which zones, track lists, event logs, key sets, animal
 * groups and track points are stored. The INI reader and writer come first because the text
 * formats stand on them, followed by exact bytes, round trips and damaged input. Damage may lead
 * to a refusal or a smaller result, but a count in the text must not decide how much is built.
 * TwoGroups and ThreeEvents supply sample data, which the last test also damages at random.
 */
#include <random>

#include "base/text.h"
#include "persistence/formats/event_formats.h"
#include "persistence/formats/experiment_formats.h"
#include "persistence/formats/track_set.h"
#include "persistence/formats/zone_format.h"
#include "store_fixture.h"

namespace {

using testing::ElementsAre;

CIniFile ThroughText(const CIniFile& ini) {
    return CIniFile(ini.ToText());
}

// The ids 7 and 3 have gaps and run backwards, so renumbering or sorting on the way through a file
// becomes visible. One animal gets values that differ from its group's; the other gets an empty
// list, the same as its group's, and is not expected back as an edit.
CExprGroupSet TwoGroups() {
    CExprGroupSet groups;
    groups.UpsertGroup(7, kAwkward, 3, {"20", ""});
    groups.UpsertGroup(3, "给药组", 2, {});
    groups.FindAnimalByName(MakeAnimalName(kAwkward, 2))->SetAttributeValues({"", "5"});
    groups.FindAnimalByName("给药组-动物 1")->SetAttributeValues({});
    return groups;
}

CEventLog ThreeEvents() {
    CEventLog log;
    log.Add(EventKind::ManualKey, kAwkward, 12.347f, 1.5f);
    log.Add(EventKind::ZoneEntry, "中央", 13, 4);
    log.Add(EventKind::Exploration, "", 14, 0.25f);
    return log;
}

TEST(IniFile, ReadsByTheWindowsRules) {
    const CIniFile ini(
        "Lost=1\n [ Main ] note\r\n;Hidden=1\r\n  A  =  12 cm \r\na=2\r\nQuoted=\" x \"\r\nSingle='y'\n"
        "Half=\"z\nSum=1=2;3\nEmpty=\nText=abc\nHuge=99999999999\nNan=nan\nReal=-2.5s\nno key\n"
        "[main]\nLate=1\n[Last\nEnd=1");
    // The first appearance wins for keys and for sections: A gives "12 cm" and not 2, and Late is
    // not found because [main] repeats [ Main ]. An empty value gives the default, as a missing
    // key does.
    const std::pair<const char*, const char*> texts[] = {{"a", "12 cm"},   {"QUOTED", " x "},   {"Single", "y"},
                                                         {"Half", "\"z"},  {"Sum", "1=2;3"},    {"Empty", "none"},
                                                         {"Lost", "none"}, {";Hidden", "none"}, {"Late", "none"}};
    for (const auto& [key, value] : texts)
        EXPECT_EQ(ini.GetString("MAIN", key, "none"), value) << key;

    // Reading stops at the first character that does not fit, so "12 cm" is 12 and "abc" is 0; the
    // default 7 is for a missing key. 99999999999 stops at INT_MAX instead of wrapping.
    const std::pair<const char*, int> numbers[] = {{"A", 12}, {"Text", 0}, {"Missing", 7}, {"Huge", INT_MAX}};
    for (const auto& [key, value] : numbers)
        EXPECT_EQ(ini.GetInt("Main", key, 7), value) << key;
    // The header lacks its closing bracket and still opens the section.
    EXPECT_EQ(ini.GetInt("Last", "End"), 1);
    EXPECT_EQ(ini.GetFloat("Main", "Real"), -2.5f);
    EXPECT_EQ(ini.GetFloat("Main", "Text"), 0);
    EXPECT_EQ(ini.GetFloat("Main", "Nan"), 0);
}

TEST(IniFile, GivesBackWhatWasWritten) {
    const auto readBack = [](const QString& value) {
        CIniFile ini;
        ini.WriteString("S", "key", "replaced");
        // Differs from the first write in letter case only, so it must replace that value. A
        // second line would lose to "replaced" on reading.
        ini.WriteString("s", "KEY", value);
        return ThroughText(ini).GetString("S", "Key");
    };
    // The reader strips outer spaces and a pair of quotes, so the writer has to protect values
    // that have their own.
    for (const QString& value : QStringList{kAwkward, " lead", "tail\t", " ", "\"", "\"both\"", "'both'", "[S]", "🐭"})
        EXPECT_EQ(readBack(value), value);
    // A raw line break would let a value open a section or set another key. Each break becomes one
    // space, with \r\n counted once.
    EXPECT_EQ(readBack("a\r\n[S]\nKey=b\rc"), "a [S] Key=b c");
    EXPECT_EQ(readBack(QString(300, u'鼠')), QString(300, u'鼠'));
}

TEST(Formats, AreWrittenByteForByte) {
    EXPECT_EQ(WriteZone(*RectZone("中央", ZoneAttribute::General, 10, 20, 110, 80)).ToText(),
              "[Zone]\r\nName=\xD6\xD0\xD1\xEB\r\nType=0\r\nColor=65535\r\nProperty=1\r\nPointNum=2\r\n"
              "Point0_X=10\r\nPoint0_Y=20\r\nPoint1_X=110\r\nPoint1_Y=80\r\n");
    EXPECT_EQ(WriteTrackList(std::vector{9, 4}).ToText(), "[TrackRecord]\r\nNumber=2\r\nKey0=9\r\nKey1=4\r\n");

    CEventLog log;
    log.Add(EventKind::ZoneEntry, "Z", 12.347f, 3);
    // The start is rounded to two decimals, 12.347 to 12.35, and the zone entry's duration of 3 is
    // written as -1.00.
    EXPECT_EQ(WriteEventLog(log).ToText(),
              "[Title]\r\nEventNum=1\r\n[Event0]\r\nEventType=1\r\nName=Z\r\nStart=12.35\r\nDuration=-1.00\r\n");
    // Even an empty set writes its last letter: section 25 holds key 65 + 25 = 90, which is 'Z'.
    EXPECT_TRUE(WriteEventKeySet({}).ToText().endsWith("[Event25]\r\nKey=90\r\nCheck=0\r\nName=\r\nDiscription=\r\n"));

    CExprGroupSet groups;
    groups.UpsertGroup(0, "A", 2, {"x"});
    groups.FindAnimalByName("A-动物 2")->SetAttributeValues({"y"});
    EXPECT_EQ(FromCodePage(WriteAnimalInfo(groups).ToText()),
              "[AnimalGroup]\r\nGroupNum=1\r\n[Group0]\r\nGroupName=A\r\nAnimalNumber=2\r\nGroupFieldNum=1\r\n"
              "GroupField0=x\r\n[EditAnimal]\r\nEditAnimalNumber=1\r\n[Animal0]\r\nAnimalName=A-动物 2\r\n"
              "AnimalFieldNum=1\r\nAnimalField0=y\r\n");
}

TEST(Formats, GroupsComeBackRenumberedWithTheirEditedAnimals) {
    const CExprGroupSet groups = ReadAnimalInfo(WriteAnimalInfo(TwoGroups()).ToText());
    // New ids follow the order of adding: 7 becomes 0 and 3 becomes 1. Sorting by the old ids
    // would swap them.
    EXPECT_EQ(groups.FindGroupIdByName(kAwkward), 0);
    EXPECT_EQ(groups.FindGroupIdByName("给药组"), 1);
    EXPECT_THAT(groups.FindAnimalByName(MakeAnimalName(kAwkward, 3))->attributeValues, ElementsAre("20", ""));
    const auto edited = groups.CollectEditedAnimals();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0]->name, MakeAnimalName(kAwkward, 2));
    EXPECT_THAT(edited[0]->attributeValues, ElementsAre("", "5"));
}

TEST(Formats, AbsurdCountsYieldOnlyWhatTheTextHolds) {
    // Key1 is missing; the gap neither ends the reading nor adds an entry.
    EXPECT_THAT(ReadTrackList(("[TrackRecord]\nNumber=2000000000\nKey0=5\nKey2=6\n")), ElementsAre(5, 6));
    EXPECT_EQ(ReadEventLog(("[Title]\nEventNum=2000000000\n[Event0]\nName=a")).GetCount(), 1);
    EXPECT_EQ(ReadEventLog(("[Title]\nEventNum=-1\n[Event0]\nName=a")).GetCount(), 0);
    // A count that is too large is held to 100 points, while a negative one refuses the zone.
    EXPECT_EQ(ReadZone(("[Zone]\nPointNum=2000000000"))->GetPointCount(), 100);

    const CExprGroupSet groups = ReadAnimalInfo(
        QByteArray("[AnimalGroup]\nGroupNum=2000000000\n[Group0]\nGroupName=A\nAnimalNumber=2000000000\n[Group1]\n"
                   "GroupName=B\nGroupFieldNum=2000000000\n[EditAnimal]\nEditAnimalNumber=2000000000"));
    // A group whose count is absurd keeps its name, without animals.
    ASSERT_EQ(groups.GetGroups().size(), 2u);
    EXPECT_EQ(groups.GetGroupAnimalCount("A"), 0);
    EXPECT_LE(groups.FindGroupByName("B")->attributeValues.size(), 2);
}

TEST(Formats, DamagedZonesAreRefusedAndOversizedGridsIgnored) {
    const auto read = [](const char* keys) { return ReadZone((QByteArray("[Zone]\nName=Z\n") + keys)); };
    for (const char* keys :
         {"Type=3", "Type=-1", "Property=7", "Property=-1", "Point0_X=32768", "Point1_Y=-32769", "PointNum=-4"})
        EXPECT_FALSE(read(keys)) << keys;
    // The zone itself must still load, since the result is dereferenced; just its split is
    // dropped.
    for (const char* keys :
         {"Property=0\nGridRowNum=6\nGridColNum=2", "Property=0\nGridRowNum=2\nGridColNum=2000000000",
          "Property=0\nGridRowNum=-1\nGridColNum=3"})
        EXPECT_FALSE(read(keys)->IsSplit()) << keys;
}

TEST(Formats, DamagedPointsAreRefused) {
    TrackPointArray points;
    for (const TrackPoint& point : RoamingTrack(3, 25))
        points.Push(point);
    // WriteTrackSet has to replace this content. Appending to it would make the read below fail.
    QByteArray whole = "left from a longer trial";
    WriteTrackSet(points, whole);
    ASSERT_EQ(ReadTrackSet(whole), points);
    for (qsizetype size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(ReadTrackSet(whole.first(size))) << size;
    // The third is a count whose size in bytes wraps around to the right one in 32 bits.
    for (const char* start : {"ffffff7f", "ffffffff", "03000008", "02000000", "030000000000c07f"}) {
        // The patch overwrites the leading bytes and keeps the length, so a check of the total
        // size alone would miss some of these.
        const QByteArray patch = QByteArray::fromHex(start);
        EXPECT_FALSE(ReadTrackSet(patch + whole.sliced(patch.size()))) << start;
    }
}

TEST(Formats, ScrambledTextsReadAsSomethingSmall) {
    CPlatform platform;
    const QByteArray texts[] = {WriteAnimalInfo(TwoGroups()).ToText(), WriteEventLog(ThreeEvents()).ToText(),
                                WriteEventKeySet({}).ToText(), WriteTrackList(std::vector{1, 2, 3}).ToText(),
                                WriteZone(*AddNineCellArena(platform, "左").GetOutlineZone()).ToText()};
    // The fixed seed repeats the same damage from run to run, so a failing round can be found
    // again.
    std::mt19937 random(1);
    for (int round = 0; round < 2000; ++round) {
        QByteArray text = texts[round % std::size(texts)];
        // Each hit swaps one byte for one to nine copies of a character that matters to the
        // parser. The index reaches 8, which includes the zero byte written at the end of the
        // literal.
        for (int hit = 0; hit < 4; ++hit)
            text.replace(random() % text.size(), 1, QByteArray(1 + random() % 9, "9-[]=\"\n\xD6\0"[random() % 9]));
        // Even rounds are also cut short, possibly to nothing. With five texts and two treatments,
        // each text is read 200 times whole and 200 times cut.
        const QByteArray ini = round % 2 ? text : text.first(random() % text.size());

        // Every reader gets the text, including those of the other formats.
        EXPECT_LE(ReadAnimalInfo(ini).GetGroups().size(), 2u);
        EXPECT_LE(ReadEventLog(ini).GetCount(), 8);
        EXPECT_LE(ReadTrackList(ini).size(), 8u);
        // Clearing 0x20 turns a lower case ASCII letter into its capital, so 'z' passes as well as
        // 'Z'.
        EXPECT_EQ(ReadEventKeySet(ini).Get('Z').Key & ~0x20, 'Z');
        if (ZoneHandle zone = ReadZone(ini)) {
            CPlatformChannel channel("左");
            channel.AddZone(zone);
            EXPECT_LE(channel.GetAllZones().size(), 26u);
        }
    }
}

}  // namespace
