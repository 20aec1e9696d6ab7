/*
 * Tests how platforms are saved, updated, loaded and deleted, with their channels, zones, rulers,
 * event keys and backgrounds. The fixture builds one platform in memory, and Describe turns it and
 * a freshly loaded copy into texts, so that one comparison covers the stored settings.
 * EditEverything changes the platform and sets the marks that tell UpdatePlatform what to write;
 * an edit without its mark stays in memory. Other tests make the database refuse a statement, or
 * damage rows with plain SQL, and check the notices and what is left.
 */
#include <QDebug>

#include "store_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Serves twice: as the tables whose inserts are refused one at a time, and as those that must be
// empty after the last platform is deleted. A new table for platform data needs an entry here to
// get both checks.
const char* const kPlatformTables[] = {"PlatformSetting", "AnimalField", "EventOption",
                                       "PlatformChannel", "ZoneSetting", "Ruler"};

/// Everything about a platform that is stored, as a text to compare.
std::string Describe(const CPlatform& p) {
    QString text;
    QDebug out(&text);
    out << p.GetName() << int(p.VideoSourceType) << p.GetVideoFilePath() << p.VideoWidth << p.VideoHeight
        << int(p.Arithmetic) << int(p.TrackPosition) << int(p.TestMethod) << p.StartDelay << p.EndDelay
        << p.MobilityThreshold << p.OverlappingAreaRate << p.MouseWidthMin << p.MouseWidthMax << p.MouseHeightMin
        << p.MouseHeightMax << '\n';
    // Optional parts add a line when they are present, so a trigger or ruler lost on the way
    // changes the text.
    if (p.Trigger)
        out << p.Trigger->EventName << p.Trigger->RelativeZone << p.Trigger->ContinuesTimeThresh << '\n';
    for (const CAnimalField& field : p.GetFields())
        out << field.GetTitle() << field.Description << '\n';
    for (const ChannelHandle& channel : p.GetChannels()) {
        // The channel id is part of the text. A comparison with the platform in memory therefore
        // also requires that saving has put the new ids into its channels. The picture goes in as
        // a hash, which keeps 230400 bytes out of a failure message.
        out << channel->ChannelName << channel->ChannelID << channel->HighThreshold << channel->LowThreshold
            << channel->CalibrationValue << qHash(channel->GetBackgroundPicture()) << '\n';
        if (const RulerHandle& ruler = channel->GetRuler())
            out << ruler->RulerName << ruler->StartX << ruler->EndX << ruler->LineY << '\n';
        // Keys without a name are left out, so a difference in such an entry does not show in a
        // comparison.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (const EventKeyEntry& key = channel->EventKeys.Get(letter); !key.Name.isEmpty())
                out << key.Key << key.Check << key.Name << key.Discription << '\n';
        for (const ZoneHandle& zone : channel->GetAllZones()) {
            out << zone->GetName() << int(zone->Kind) << int(zone->Attribute) << zone->Color.name();
            for (int i = 0; i < zone->GetPointCount(); ++i)
                out << zone->GetPoint(i);
            out << '\n';
        }
    }
    return text.toStdString();
}

class PlatformStoreTest : public StoreTest {
protected:
    /// A platform that uses every setting and every kind of zone.
    PlatformStoreTest() {
        Platform.SetName(kAwkward);
        Platform.VideoSourceType = VideoSource::File;
        Platform.SetVideoFilePath("/视频/a_b.avi");
        // The frame size has to agree with Picture, which makes 320 * 240 * 3 = 230400 bytes. For
        // another size the background is not given back on loading.
        Platform.VideoWidth = 320;
        Platform.VideoHeight = 240;
        // With Uniform the background would load as empty, and the comparisons of whole platforms
        // would fail.
        Platform.Arithmetic = BQ_TARGET_COLOR::NonUniform;
        Platform.TrackPosition = BQ_DETECT_POSITION::ThreePoint;
        Platform.StartDelay = 3;
        Platform.EndDelay = 90;
        Platform.MobilityThreshold = 12.5f;
        Platform.OverlappingAreaRate = 0.57f;
        std::tie(Platform.MouseWidthMin, Platform.MouseWidthMax) = std::pair(11, 120);
        std::tie(Platform.MouseHeightMin, Platform.MouseHeightMax) = std::pair(13, 140);
        Platform.Trigger = CEventOption{"上台", kAwkward, 4};
        Platform.AddField({"体重", FieldType::Numeric, "g", "早上称"});
        Platform.AddField({"性别", FieldType::Text, "", kAwkward});

        Left.LowThreshold = 20;
        Left.HighThreshold = 60;
        Left.SetBackgroundPicture(Picture('a'));
        Left.EventKeys.Set(true, 'G', "理毛", kAwkward);
        // A key that is switched off but has a name must be kept too.
        Left.EventKeys.Set(false, 'Z', "站立", "");
        // The corners are passed with the right and lower one first, and the attributes differ
        // from zone to zone.
        for (const ZoneAttribute attribute : {ZoneAttribute::Hidden, ZoneAttribute::General, ZoneAttribute::End,
                                              ZoneAttribute::Start, ZoneAttribute::Priority})
            Left.AddZone(RectZone(kAwkward + QString::number(int(attribute)), attribute, 90, 80, 30, 40));
        Left.GetStartZone()->Color = QColor(1, 2, 3);
        Right.AddZone(NamedZone("圆场", ZoneAttribute::Outline, ZoneKind::Ellipse, {{5, 6}, {200, 180}}));
        SplitOutline(Right, 2);
        // Leaves one channel without a ruler, so that loading has to cope with none and
        // EditEverything can add one.
        Right.SetRuler(nullptr);
    }

    static QByteArray Picture(char value) { return QByteArray(320 * 240 * 3, value); }
    // Reads a new copy from the database, by the current name. The result is null when there is no
    // such platform or when its size or a ruler is damaged.
    std::unique_ptr<CPlatform> Loaded() { return Db.Platforms.LoadPlatform(Platform.GetName()); }

    /// Makes a change of every kind, with its mark.
    void EditEverything() {
        Platform.SetVideoFilePath("/视频/c.avi");
        Platform.EndDelay = 45;
        Platform.MouseWidthMax = 99;
        Platform.MobilityThreshold = 30;
        Platform.RemoveField("体重");
        Platform.Trigger.reset();
        // The complement of no flags sets every bit, so all parts of the platform's own settings
        // count as changed. Channels are marked separately below.
        Changes = ~PlatformChanges();

        Left.LowThreshold = 33;
        Left.CalibrationValue = 450;
        Left.SetBackgroundPicture(Picture('b'));
        Left.EventKeys.Set(true, 'A', "跳", "");
        Left.GetOutlineZone()->Move(2, 3);
        // Cells have no rows of their own. They are made again here to match the moved outline,
        // and the mark for zone geometry covers the change.
        Left.RebuildCells();
        Left.GetRuler()->EndX = 77;
        ChannelMarks.Mark("左", ChannelChange::Thresholds | ChannelChange::RulerLength | ChannelChange::Background |
                                    ChannelChange::EventKeys | ChannelChange::ZoneGeometry | ChannelChange::RulerMoved);
        Right.RemoveZone("圆柱");
        Right.SetRuler(std::make_shared<CRuler>("右", 1, 2, 3));
        ChannelMarks.Mark("右", ChannelChange::ZoneSet | ChannelChange::RulerReplaced);
        // The new channel has the id -1 until an update succeeds.
        AddArena(Platform, "新", 1, 2, 30, 40);
        ChannelMarks.Mark("新", ChannelChange::NewChannel | ChannelChange::ZoneSet);
    }

    bool Update() { return Db.Platforms.UpdatePlatform(Platform, Changes, ChannelMarks); }

    CPlatform Platform;
    // Both references point at channels inside Platform, and members are initialized in the order
    // they are declared. Platform therefore has to stay above them.
    CPlatformChannel& Left = AddNineCellArena(Platform, "左");
    CPlatformChannel& Right = AddNineCellArena(Platform, "右");
    PlatformChanges Changes;
    CChannelChangeMap ChannelMarks;
};

TEST_F(PlatformStoreTest, APlatformComesBackWhole) {
    ASSERT_TRUE(Db.Platforms.AddPlatform(Platform));
    // A second set of stores on the same folder has to get the platform from the database and not
    // from objects that Db holds.
    Stores later(Folder);
    EXPECT_THAT(later.Platforms.GetPlatformNames(), ElementsAre(kAwkward));
    EXPECT_EQ(Describe(*later.Platforms.LoadPlatform(kAwkward)), Describe(Platform));
    EXPECT_EQ(later.CountRows("ZoneSetting"), 8 + 3) << "cells have no rows";
    EXPECT_EQ(later.Platforms.LoadPlatform("其他"), nullptr);
}

TEST_F(PlatformStoreTest, AnUpdateWritesTheMarkedPartsOnlyAndCanBeRepeated) {
    ASSERT_TRUE(Db.Platforms.AddPlatform(Platform));
    EditEverything();
    // Everything has been edited in memory, but one part is marked. The state threshold goes from
    // 12.5 to 30 in the database, while the end delay stays 90 and not 45, and the channel's low
    // threshold stays 20 and not 33.
    ASSERT_TRUE(Db.Platforms.UpdatePlatform(Platform, PlatformChange::StateThresholds, {}));
    const auto partly = Loaded();
    EXPECT_EQ(partly->MobilityThreshold, 30);
    EXPECT_EQ(partly->EndDelay, 90);
    EXPECT_EQ(partly->GetChannelAt(0)->LowThreshold, 20);

    // The second pass uses the same marks on rows that are already up to date: the removed zone
    // and field are gone, and the channel marked as new exists. It has to end in the same state.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(Update());
        EXPECT_EQ(Describe(*Loaded()), Describe(Platform));
    }
}

TEST_F(PlatformStoreTest, AFailedAddLeavesNothingAndCanBeTriedAgain) {
    // Refusing one table after another makes the add fail at different depths, with more or fewer
    // rows already written.
    for (const std::string table : kPlatformTables) {
        Db.Refuse("INSERT ON " + table);
        EXPECT_FALSE(Db.Platforms.AddPlatform(Platform)) << table;
        EXPECT_THAT(Notices.Take(), SizeIs(1));
        // A channel may have received an id before a later table refused. The id has to go back to
        // -1, or the object would name a row that was rolled back.
        EXPECT_EQ(std::pair(Left.ChannelID, Right.ChannelID), std::pair(-1, -1));
        EXPECT_FALSE(Db.Platforms.HasPlatformName(kAwkward));
        Db.Allow();
    }
    ASSERT_TRUE(Db.Platforms.AddPlatform(Platform));
    EXPECT_FALSE(Db.Platforms.AddPlatform(Platform)) << "its name is taken";
    EXPECT_THAT(Notices.Take(), ElementsAre("保存平台信息异常"));
    EXPECT_EQ(Describe(*Loaded()), Describe(Platform));
}

TEST_F(PlatformStoreTest, AFailedUpdateOrDeleteChangesNothing) {
    ASSERT_TRUE(Db.Platforms.AddPlatform(Platform));
    // Taken after the add, so that it holds the ids the channels received, and before the edits.
    const std::string before = Describe(Platform);
    EditEverything();

    // The ruler that replaces the one of "右" holds 1, 2 and 3, so the condition does not stop that
    // one. The update fails at a ruler that starts at 10.
    Db.Refuse("INSERT ON Ruler WHEN NEW.sx = 10");
    EXPECT_FALSE(Update());
    EXPECT_THAT(Notices.Take(), ElementsAre("保存比例尺参数异常"));
    EXPECT_EQ(Platform.FindChannel("新")->ChannelID, -1);
    Db.Allow();
    Db.Refuse("DELETE ON EventOption");
    EXPECT_FALSE(Db.Platforms.DeletePlatform(kAwkward));
    EXPECT_THAT(Notices.Take(), ElementsAre("删除事件与动作信息异常"));
    // One comparison covers both failures: neither the refused update nor the refused delete may
    // leave a trace.
    EXPECT_EQ(Describe(*Loaded()), before);

    Db.Allow();
    // The edits and marks outlive the failure, so the same call succeeds once the database allows
    // it.
    ASSERT_TRUE(Update());
    EXPECT_EQ(Describe(*Loaded()), Describe(Platform));
}

TEST_F(PlatformStoreTest, DeletingTakesTheDependentRowsAndNoOthers) {
    Db.Start();
    ASSERT_TRUE(Db.Platforms.AddPlatform(Platform));
    // The platform from Start has channels with the same names as the fixture's. Rows deleted by
    // channel name alone would take those of the other platform along.
    for (const char* channel : {"左", "右"}) {
        CTrackRecord& trial = AddTrial(Db.Tracks, channel);
        FinishTrial(Db.Tracks, trial, *Db.Platform, channel, RoamingTrack(50, 25));
        ASSERT_TRUE(Db.Save(trial));
    }
    EXPECT_FALSE(Db.Tracks.PlatformHasTracks(Platform));

    ASSERT_TRUE(Db.Platforms.DeleteChannel(*Db.Platform, *Db.Platform->FindChannel("左")));
    // The trial on "右" remains, and the ten analysis rows counted next are its own.
    EXPECT_TRUE(Db.Tracks.PlatformHasTracks(*Db.Platform));
    EXPECT_EQ(Db.CountRows("TrackAnalyze"), 10);
    ASSERT_TRUE(Db.Platforms.DeletePlatform("旷场"));
    EXPECT_EQ(Describe(*Loaded()), Describe(Platform));

    ASSERT_TRUE(Db.Platforms.DeletePlatform(kAwkward));
    EXPECT_FALSE(Db.Platforms.DeletePlatform(kAwkward));
    EXPECT_THAT(Db.Platforms.GetPlatformNames(), IsEmpty());
    for (const char* table : kPlatformTables)
        EXPECT_EQ(Db.CountRows(table), 0) << table;
    for (const char* table : {"TrackRecord", "TrackAnalyze", "InterestAreaAnalyze", "EventOptionAnalyze"})
        EXPECT_EQ(Db.CountRows(table), 0) << table;

    // Deleting leaves the old ids in the objects. The channels are added to an empty table and
    // must still get higher numbers, so an id is not used again.
    const int lastId = Right.ChannelID;
    ASSERT_TRUE(Db.Platforms.AddPlatform(Platform));
    EXPECT_GT(Left.ChannelID, lastId);
}

TEST_F(PlatformStoreTest, ABackgroundFollowsTheModeAndTheFrameSize) {
    // Marks the detection settings and no channel. Whatever happens to the background follows from
    // the mode and not from a background mark.
    const auto saveWithMode = [&](BQ_TARGET_COLOR mode) {
        Platform.Arithmetic = mode;
        EXPECT_TRUE(Db.Platforms.UpdatePlatform(Platform, PlatformChange::Detection, {}));
        return Loaded()->GetChannelAt(0)->GetBackgroundPicture();
    };
    Platform.Arithmetic = BQ_TARGET_COLOR::Uniform;
    ASSERT_TRUE(Db.Platforms.AddPlatform(Platform));
    EXPECT_TRUE(saveWithMode(BQ_TARGET_COLOR::NonUniform) == Picture('a')) << "taken before the mode needed it";
    EXPECT_TRUE(saveWithMode(BQ_TARGET_COLOR::Uniform).isEmpty());
    // Empties the picture in memory without a mark. The one that comes back next can come from the
    // database alone.
    Left.SetBackgroundPicture({});
    EXPECT_TRUE(saveWithMode(BQ_TARGET_COLOR::NonUniform) == Picture('a')) << "kept while the mode did not need it";

    // The mode is NonUniform here, so it is not the reason for the empty result. A frame of 640 *
    // 240 * 3 = 460800 bytes does not match the stored 230400.
    Platform.VideoWidth = 640;
    ASSERT_TRUE(Db.Platforms.UpdatePlatform(Platform, PlatformChange::VideoSource, {}));
    EXPECT_TRUE(Loaded()->GetChannelAt(0)->GetBackgroundPicture().isEmpty());
}

TEST_F(PlatformStoreTest, NullColumnsReadAsDefaultsAndADamagedZoneIsReported) {
    // Columns that are not named stay NULL. The ruler and the zone refer to channel 1, the id of
    // the first channel in a new database, and the zone's data is cut short.
    Db.Connection.Execute(
        "INSERT INTO PlatformSetting (PlatformName) VALUES ('p');"
        "INSERT INTO PlatformChannel (PlatformName, ChannelName) VALUES ('p', 'c');"
        "INSERT INTO Ruler (ChannelID) VALUES (1);"
        "INSERT INTO ZoneSetting VALUES (1, 'z', x'00ff5b0a3d')");
    // Spells out what NULL columns read as, such as 300 for the largest mouse size and 80 for the
    // low threshold. No zone is added, because the damaged one is dropped while the rest of the
    // platform loads.
    CPlatform expected;
    expected.SetName("p");
    expected.Arithmetic = BQ_TARGET_COLOR::Unknown;
    expected.MobilityThreshold = expected.EndDelay = 0;
    expected.MouseWidthMax = expected.MouseHeightMax = 300;
    const ChannelHandle channel = MakeChannelHandle("c");
    channel->ChannelID = 1;
    channel->LowThreshold = 80;
    channel->CalibrationValue = 300;
    channel->SetRuler(std::make_shared<CRuler>("c", 5, 50, 10));
    expected.AddChannel(channel);

    EXPECT_EQ(Describe(*Db.Platforms.LoadPlatform("p")), Describe(expected));
    // The writer writes every channel's keys, so a NULL key set is damage too, kept in the same copy.
    const QStringList shown = Notices.Take();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("读取手动事件设置异常,原数据库文件已复制为")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("读取区域具体信息异常,原数据库文件已复制为")) << shown[1].toStdString();
    // Compares what follows "为", the name of the copy. Equal names show that two reports in a row
    // share one copy of the database.
    EXPECT_EQ(shown[0].section("为", 1), shown[1].section("为", 1));
}

TEST_F(PlatformStoreTest, ASizeOrRulerThatNoVideoCanHaveIsReportedAsDamage) {
    ASSERT_TRUE(Db.Platforms.AddPlatform(Platform));
    const auto damage = [&](const std::string& sql) { Db.Connection.Execute(sql.c_str()); };
    // The cases build on each other, so their order matters. The third sets the width back to 320
    // to leave the height as the fault, the fifth restores a usable size so that the check reaches
    // the ruler, and the last repairs ex before it spoils y.
    const std::pair<std::string, const char*> cases[] = {
        {"UPDATE PlatformSetting SET VideoWidth = -1", "视频尺寸-1×240已损坏"},
        {"UPDATE PlatformSetting SET VideoWidth = 100000", "视频尺寸100000×240已损坏"},
        {"UPDATE PlatformSetting SET VideoWidth = 320, VideoHeight = 0", "视频尺寸320×0已损坏"},
        {"UPDATE PlatformSetting SET VideoHeight = 8193", "视频尺寸320×8193已损坏"},
        {"UPDATE PlatformSetting SET VideoWidth = 8192, VideoHeight = 240; UPDATE Ruler SET ex = 40000",
         "通道左的标尺已损坏"},
        {"UPDATE Ruler SET ex = 10, y = -32769", "通道左的标尺已损坏"}};
    for (const auto& [sql, report] : cases) {
        damage(sql);
        // Damage of this kind refuses the whole platform, unlike a damaged zone, which is left
        // out.
        EXPECT_EQ(Loaded(), nullptr) << sql;
        const QStringList notices = Notices.Take();
        ASSERT_THAT(notices, SizeIs(1)) << sql;
        EXPECT_TRUE(notices[0].contains(report)) << notices[0].toStdString();
    }

    // The sides that are there to use load as they are.
    damage("UPDATE Ruler SET ex = 32767, y = -32768");
    const std::unique_ptr<CPlatform> widest = Loaded();
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->VideoWidth, 8192);
    EXPECT_EQ(widest->FindChannel("左")->GetRuler()->EndX, 32767);
}

}  // namespace
