/*
 * Builds small platforms, channels, key sets and groups in memory and checks the rules that hold
 * between them: what makes a platform valid, how zones and channels are found and ordered, and
 * what a change of a group does to its animals. The validation test is one long sequence in which
 * each step repairs the last complaint and so uncovers the next; its steps cannot be reordered.
 * The remaining tests stand alone.
 */
#include <gmock/gmock.h>

#include "model/groups.h"
#include "model/platform/changes.h"
#include "support/model_builders.h"
#include "support/notice_recorder.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

ZoneHandle Zone(const QString& name, ZoneAttribute attribute) {
    return RectZone(name, attribute, 0, 0, 10, 10);
}

}  // namespace

TEST(Platform, ValidationNamesTheFirstThingThatIsWrong) {
    NoticeRecorder notices;
    CPlatform platform;
    // Validity and notices must agree: valid exactly when nothing was reported. EXPECT is used
    // here because ASSERT does not compile in a lambda that returns a value. Take also has to
    // empty the recorder, or the next call would see old notices.
    const auto complaints = [&] {
        const bool valid = platform.Validate();
        EXPECT_EQ(valid, notices.Notices.empty());
        return notices.Take();
    };
    EXPECT_THAT(complaints(), ElementsAre("请添加视频通道"));

    // Both references are used to the end of the test, so adding the second arena must not move
    // the first.
    CPlatformChannel& left = AddArena(platform, "左", 0, 0, 100, 100);
    CPlatformChannel& right = AddArena(platform, "右", 0, 0, 100, 100);
    for (const char* name : {"z2", "z1"})
        left.AddZone(Zone(name, ZoneAttribute::General));
    left.EventKeys.Set(true, 'A', "理毛", {});
    right.EventKeys.Set(true, 'A', "理毛", {});
    // The right channel now lacks its outline as well as z1 and z2, and shares a key with the left
    // one. A single complaint comes back, about the outline.
    right.RemoveZone("场地");
    EXPECT_THAT(complaints(), ElementsAre("右:未设置平台轮廓图"));

    right.AddZone(Zone("场地", ZoneAttribute::Outline));
    right.AddZone(Zone("z1", ZoneAttribute::General));
    EXPECT_THAT(complaints(), ElementsAre("请检测各通道下区域名称是否一致?"));

    // The right channel got z1 before z2 and the left one the other way round. The complaint about
    // names goes away all the same, so the order of adding does not matter.
    right.AddZone(Zone("z2", ZoneAttribute::General));
    EXPECT_THAT(complaints(), ElementsAre("请检测各通道下手动记录事件快捷键是否重复?"));

    right.EventKeys.Set(false, 'A', {}, {});
    // The event keeps its name and gets another letter. The same name in two channels is allowed,
    // the same letter is not, and the name is listed once below.
    right.EventKeys.Set(true, 'B', "理毛", {});
    platform.Trigger = CEventOption{"到达", "z3", 1};
    EXPECT_THAT(complaints(), ElementsAre("触发器到达的关联区域z3已不存在,请删除该触发器后重新添加"));

    for (const char* zone : {"z1", "场地"}) {
        platform.Trigger->RelativeZone = zone;
        EXPECT_THAT(complaints(), IsEmpty()) << zone;
    }
    EXPECT_THAT(platform.GetManualEventNames(), ElementsAre("理毛"));
    EXPECT_EQ(left.GetZoneSummary(), "C:场地N:z1z2");
}

TEST(Platform, NumbersPriorityZonesFirstAndKeepsCellsAheadOfOtherZones) {
    CPlatform platform;
    CPlatformChannel& channel = AddArena(platform, "A", 0, 0, 100, 100);
    SplitOutline(channel, 2);
    channel.AddZone(Zone("general", ZoneAttribute::General));
    channel.AddZone(Zone("priority", ZoneAttribute::Priority));
    channel.GetOutlineZone()->Move(200, 0);
    // The outline moved after it had been split, so the cells are made anew at its present place:
    // Zone1 now covers x from 200 on. They still come ahead of the general zone, which was added
    // before this call.
    channel.RebuildCells();

    EXPECT_THAT(platform.GetZoneNames(), ElementsAre("priority", "Zone1", "Zone2", "Zone3", "Zone4", "general"));
    EXPECT_TRUE(channel.FindZone("Zone1")->Contains(210, 10));
}

TEST(Platform, FindsChannelsByIdAndFallsBackOnTheLast) {
    CPlatform platform;
    EXPECT_EQ(platform.GetChannelId("A"), -1);
    AddArena(platform, "A", 0, 0, 1, 1).ChannelID = 4;
    AddArena(platform, "B", 0, 0, 1, 1).ChannelID = 9;
    EXPECT_EQ(platform.GetChannelId("A"), 4);
    EXPECT_EQ(platform.GetChannelId(""), 9);
    EXPECT_EQ(platform.GetChannelNameById(9), "B");
    EXPECT_EQ(platform.GetChannelNameById(5), "");
    EXPECT_TRUE(platform.RemoveChannel("A"));
    EXPECT_FALSE(platform.RemoveChannel("A"));
    EXPECT_EQ(platform.GetChannelAt(1), nullptr);
}

TEST(Channel, HasAFiniteScaleWithAnyRuler) {
    // The scale is millimetres per pixel: 100 / |100 - 300| = 0.5, in either direction. A length
    // of 0 pixels counts as 1, giving 200 / 1, and so does a calibration of 0, giving 1 / 4, which
    // keeps the scale finite and above zero.
    const std::tuple<int, int, int, float> cases[] = {
        {100, 300, 100, 0.5f}, {300, 100, 100, 0.5f}, {50, 50, 200, 200}, {0, 4, 0, 0.25f}};
    CPlatformChannel channel("A");
    EXPECT_EQ(channel.GetScale(), 1);
    for (const auto& [x0, x1, millimetres, scale] : cases) {
        channel.SetRuler(std::make_shared<CRuler>("A", x0, x1, 10));
        channel.CalibrationValue = millimetres;
        EXPECT_EQ(channel.GetScale(), scale);
    }
}

TEST(Channel, ChangesAddUpUntilCleared) {
    CChannelChangeMap changes;
    changes.Mark("A", ChannelChange::ZoneSet);
    changes.Mark("A", ChannelChange::RulerMoved);
    EXPECT_EQ(changes.GetFlags("A").toInt(), 0x84);
    EXPECT_EQ(changes.GetFlags("B").toInt(), 0);
    EXPECT_TRUE(changes.AnyChanged());
    changes.Erase("A");
    EXPECT_FALSE(changes.AnyChanged());
}

TEST(EventKeys, IgnoreCaseAndOtherCharactersAndCutLongTexts) {
    CEventKeySet keys;
    keys.Set(true, 'B', QString(30, u'鼠'), QString(300, 'x'));
    // '[' follows 'Z' directly in the character table, so it tests the upper end of the accepted
    // letters.
    keys.Set(true, '[', "none", {});
    EXPECT_TRUE(keys.IsEnabled('b'));
    EXPECT_FALSE(keys.IsEnabled('['));
    EXPECT_THAT(keys.EnabledNames(), ElementsAre(QString(24, u'鼠')));
    EXPECT_EQ(keys.Get('B').Discription.size(), 256);
}

TEST(Groups, EveryChangeOfAGroupGeneratesItsAnimalsAnew) {
    CExprGroupSet groups;
    groups.UpsertGroup(3, "对照", 3, {"20"});
    groups.FindAnimalByName("对照-动物 2")->SetAttributeValues({"25"});
    ASSERT_EQ(groups.CollectEditedAnimals().size(), 1);

    // The new name contains the separator itself, so the group of an animal has to be found by the
    // last "-动物", not the first. The count falls from 3 to 2, and the edit made above is gone.
    groups.UpsertGroup(3, "给药-动物", 2, {"21"});
    EXPECT_EQ(groups.FindAnimalByName("对照-动物 1"), nullptr);
    EXPECT_EQ(groups.FindAnimalByName("给药-动物-动物 3"), nullptr);
    EXPECT_EQ(groups.FindAnimalByName("给药-动物-动物 2")->GetAttributeValue(0), "21");
    EXPECT_EQ(GroupOfAnimal("给药-动物-动物 2"), "给药-动物");
    EXPECT_THAT(groups.CollectEditedAnimals(), IsEmpty());

    // This reaches the animals alone; the group keeps the value it was given.
    groups.ResetAttributeValues({"", ""});
    EXPECT_THAT(groups.FindAnimalByName("给药-动物-动物 1")->attributeValues, ElementsAre("", ""));
    EXPECT_THAT(groups.FindGroupById(3)->attributeValues, ElementsAre("21"));
}

TEST(Groups, ACountOfZeroKeepsTheGroupAndAnEmptyNameRemovesIt) {
    CExprGroupSet groups;
    groups.UpsertGroup(19, "A", 2, {});
    groups.UpsertGroup(19, "A", 0, {});
    EXPECT_EQ(groups.FindGroupIdByName("A"), 19);
    EXPECT_EQ(groups.FindAnimalByName("A-动物 1"), nullptr);
    groups.UpsertGroup(19, "", 2, {});

    // Ids run from 0 to 19. A huge count is refused before any animals are made, and a refused
    // call leaves no group behind.
    EXPECT_FALSE(groups.UpsertGroup(20, "B", 1, {}));
    EXPECT_FALSE(groups.UpsertGroup(-1, "B", 1, {}));
    EXPECT_FALSE(groups.UpsertGroup(0, "B", 2'000'000'000, {}));
    EXPECT_TRUE(groups.GetGroups().empty());
}
