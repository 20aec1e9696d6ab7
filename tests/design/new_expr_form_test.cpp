/*
 * Types into the experiment page as an operator would and compares three places: the grid, the
 * stored groups and animals, and the notices shown. An edit that is refused must leave the first
 * two as they were and give exactly one notice. Several tests then store, close and reopen the
 * experiment, to show that values come back under the right group and field. The grid takes no
 * edits until the experiment has a name, so every test enters one before filling in groups.
 */
#include "design/experiment/new_expr_form.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gmock/gmock.h>

#include "controls/views/grid_ctrl.h"
#include "support/lookalike_names.h"
#include "support/notice_recorder.h"
#include "support/test_workspace.h"
#include "support/widget_driver.h"

using testing::ElementsAre;

namespace {

// Column 0 holds the row's number, and the platform's own fields follow the animal count. Row 0 is
// the heading, so groups start at row 1.
constexpr int kName = 1, kCount = 2, kFirstField = 3;

// Page is built on the workspace and declared after it, so it is destroyed first. It is optional
// so that a test can close it and open another on the same workspace.
class ExperimentPage : public testing::Test {
protected:
    ExperimentPage() {
        Shared->NewExperiment();
        ShowPage();
    }

    void ShowPage() {
        Page.emplace(*Shared);
        Page->resize(1360, 700);
        ShowWindow(*Page);
    }

    // The old page goes before the experiment under it is replaced, and the new one is told of the
    // loaded experiment only once it exists.
    void Reopen() {
        Page.reset();
        Shared.ReopenExperiment();
        ShowPage();
        Page->OnExperimentLoaded();
    }

    // Looked up on every call, because Reopen replaces the page and a kept reference would dangle.
    CGridCtrl& Grid() { return Find<CGridCtrl>(*Page, "groupGrid"); }
    QLineEdit& NameEdit() { return Find<QLineEdit>(*Page, "experimentNameEdit"); }

    // Fills the cells from the name onwards, so the group exists before its count and values
    // arrive. A failed assertion leaves only this helper, and the test goes on.
    void EnterRow(int row, const QStringList& texts) {
        for (int column = kName; const QString& text : texts)
            ASSERT_TRUE(EditCell(Grid(), row, column++, text));
    }

    QStringList Row(int row) {
        QStringList texts;
        for (int column = 0; column < Grid().GetColumnCount(); ++column)
            texts << Grid().GetCellText(row, column);
        return texts;
    }

    // Gives the experiment a platform with one numeric and one text field, in that order, so the
    // weight is in column 3 and the strain in column 4. The workspace owns the platform; the
    // reference is for tests that change its fields later.
    CPlatform& StartWithWeightAndStrain() {
        CPlatform& platform = *(Shared->CurrentPlatform = std::make_unique<CPlatform>());
        platform.SetName("旷场");
        AddArena(platform, "通道1", 10, 10, 630, 470);
        platform.AddField({"体重", FieldType::Numeric, "g"});
        platform.AddField({"品系", FieldType::Text});
        Page->OnAttributeFieldsChanged();
        TypeOver(NameEdit(), "x");
        return platform;
    }

    // Sets the flag, adds the trial and then tells the page, which can only take account of a
    // trial that is already in the store.
    void StartTrialOf(const QString& animal) {
        Shared->ExperimentStarted = true;
        AddTrial(Shared->TrackStore, animal);
        Page->OnTrackEventAdded();
    }

    NoticeRecorder Notices;
    TestWorkspace Shared;
    std::optional<CNewExprForm> Page;
};

}  // namespace

TEST_F(ExperimentPage, EveryEditIsThereAfterOpeningAndLaterEditsHitTheirOwnGroup) {
    EXPECT_FALSE(EditCell(Grid(), 1, kName, "too early"));
    TypeOver(NameEdit(), "旷场实验");
    TypeOver(*Page, "descriptionEdit", "第一批");
    EnterRow(1, {"对照组", "3"});
    // Far below the first group, with empty rows between. After reopening the groups stand
    // together, so this one moves to row 2.
    EnterRow(20, {"给药组", "2"});
    EXPECT_FALSE(EditCell(Grid(), 0, kName, "heading"));

    Reopen();
    EXPECT_EQ(NameEdit().text(), "旷场实验");
    EXPECT_FALSE(NameEdit().isEnabled());
    EXPECT_EQ(Find<QPlainTextEdit>(*Page, "descriptionEdit").toPlainText(), "第一批");
    EXPECT_THAT(Row(0), ElementsAre("序号", "实验分组", "动物数量"));
    EXPECT_THAT(Row(1), ElementsAre("1 :", "对照组", "3"));
    EXPECT_THAT(Row(2), ElementsAre("2 :", "给药组", "2"));

    EXPECT_FALSE(EditCell(Grid(), 1, kName, "renamed"));
    // Row 2 now belongs to the group typed into row 20. An edit that went by the old position
    // would miss it.
    EditCell(Grid(), 2, kCount, "7");
    EXPECT_EQ(Shared->ExperimentGroups.GetGroupAnimalCount("对照组"), 3);
    EXPECT_EQ(Shared->ExperimentGroups.GetGroupAnimalCount("给药组"), 7);
}

TEST_F(ExperimentPage, ARefusedEditPutsTheStoredTextBack) {
    TypeOver(NameEdit(), "x");
    EnterRow(1, {"A", "5"});
    EnterRow(2, {"B", "5"});
    StartTrialOf("A-动物 5");
    // The trial belongs to A, so lowering A's count is refused, while B meets the rules on names
    // and limits. The eleven-digit count does not fit into 32 bits and must be refused, not
    // wrapped round to something acceptable.
    const std::tuple<int, int, QString, const char*> cases[] = {
        {2, kName, "A", "不能创建两个同名的动物分组"},
        {2, kName, QString(26, u'组'), "名称过长:最多51个英文字符或25个汉字"},
        {2, kCount, "99999999999", "每个分组最多9999只动物"},
        {1, kCount, "3", "该动物分组下已经添加了轨迹事件,减少动物个数会影响实验数据"}};
    for (const auto& [row, column, text, refusal] : cases) {
        EditCell(Grid(), row, column, text);
        EXPECT_THAT(Notices.Take(), ElementsAre(refusal));
        EXPECT_THAT(Row(row).mid(1), ElementsAre(row == 1 ? "A" : "B", "5"));
    }
    // Pasted, since no key types them: a tab shows as a blank and a NUL as nothing, so "A" and a NUL would pass for A.
    for (const QString& name : {QString("B\tB"), QString("A") + QChar(u'\0')}) {
        ASSERT_TRUE(PasteIntoCell(Grid(), 2, kName, name));
        EXPECT_THAT(Notices.Take(), ElementsAre("名称不能含有制表符等控制字符"));
        EXPECT_THAT(Row(2).mid(1), ElementsAre("B", "5"));
    }
    EXPECT_FALSE(EditCell(Grid(), 1, kName, "C"));

    // A count of zero keeps the group; only an empty name removes it.
    EditCell(Grid(), 2, kCount, "0");
    EXPECT_EQ(Shared->ExperimentGroups.GetGroups().size(), 2);
    EditCell(Grid(), 2, kName, "");
    EXPECT_EQ(Shared->ExperimentGroups.GetGroups().size(), 1);
}

TEST_F(ExperimentPage, ANumericValueIsADecimalNumberAndAnythingElseChangesNothing) {
    StartWithWeightAndStrain();
    // The strain is a text field, so its "2,5" stays as typed although the same form is refused as
    // a weight.
    EnterRow(1, {"A", "2", "", "2,5"});
    // The order matters, since a refused text leaves the value of the case before it. "25,5" is
    // not converted: the 25.5 that remains is from the first case.
    const std::pair<const char*, const char*> cases[] = {
        {"25.5", "25.5"}, {"25,5", "25.5"},   {"abc", "25.5"}, {"2.5.5", "25.5"}, {"25.5g", "25.5"}, {"-", "25.5"},
        {".", "25.5"},    {"-0.75", "-0.75"}, {".5", ".5"},    {"", ""},          {"12", "12"},
    };
    for (const auto& [typed, kept] : cases) {
        EditCell(Grid(), 1, kFirstField, typed);
        // An accepted text is kept exactly as typed, even ".5", so any difference means a refusal.
        const bool refused = QString(typed) != kept;
        EXPECT_EQ(Notices.Take(), refused ? QStringList{"体重(g)只能填写数值,如25.5"} : QStringList()) << typed;
        EXPECT_EQ(Row(1)[kFirstField], kept) << typed;
        // The animal takes over the group's weight, so it must follow each accepted edit and
        // ignore each refused one.
        EXPECT_THAT(Shared->ExperimentGroups.FindAnimalByName("A-动物 2")->attributeValues, ElementsAre(kept, "2,5"))
            << typed;
    }

    EditCell(Grid(), 1, kFirstField, "25.5");
    Shared->StorePlatform();
    Reopen();
    EXPECT_THAT(Row(1).mid(kName), ElementsAre("A", "2", "25.5", "2,5"));
}

TEST_F(ExperimentPage, AValueWithALineBreakIsRefusedWithItsFieldsMessage) {
    StartWithWeightAndStrain();
    EnterRow(1, {"A", "2", "25", "C57"});
    for (const auto& [name, refusal] :
         {std::pair{"旷场\n实验", "实验名称不能换行"}, std::pair{"旷场\t实验", "实验名称不能含有制表符等控制字符"},
          std::pair{"旷场\u200B实验", "实验名称中有看不见的字符"}}) {
        // Pasted in one go, as keys would not bring these characters into a single-line field.
        PasteOver(NameEdit(), name);
        const QStringList told = Notices.Take();
        ASSERT_EQ(told.size(), 1);
        // Only the beginning is compared, because a notice may go on after it.
        EXPECT_TRUE(told[0].startsWith(refusal)) << told[0];
        EXPECT_EQ(NameEdit().text(), "x");
        EXPECT_EQ(Shared->CurrentExperiment->name, "x");
    }

    // The refusal names the field concerned. For the numeric field a trailing line break gets the
    // message about numbers instead.
    const std::tuple<int, QString, const char*> cases[] = {
        {kName, "B\r\nC", "名称不能换行"},
        {kFirstField + 1, "C57\nBL/6", "品系不能换行"},
        {kFirstField + 1, "C57\tBL/6", "品系不能含有制表符等控制字符"},
        {kFirstField, "25\n", "体重(g)只能填写数值,如25.5"}};
    for (const auto& [column, text, refusal] : cases) {
        ASSERT_TRUE(PasteIntoCell(Grid(), 1, column, text));
        EXPECT_THAT(Notices.Take(), ElementsAre(refusal));
        EXPECT_THAT(Row(1).mid(kName), ElementsAre("A", "2", "25", "C57"));
        // The stored group is checked as well, since the grid could show the old text while the
        // new one had been saved.
        const GroupRecord& stored = Shared->ExperimentGroups.GetGroups().front();
        EXPECT_EQ(stored.name, "A");
        EXPECT_THAT(stored.attributeValues, ElementsAre("25", "C57"));
    }
}

TEST_F(ExperimentPage, OnlyTrialsOfItsOwnAnimalsLockAGroup) {
    TypeOver(NameEdit(), "x");
    EnterRow(1, {"A", "5"});
    // The name begins with the other group's name, so matching the trial's animal by a bare prefix
    // would lock A too.
    EnterRow(2, {"AB", "5"});
    StartTrialOf("AB-动物 1");

    // Allowed and silent, so the single notice below comes from row 2 alone.
    EditCell(Grid(), 1, kCount, "3");
    EditCell(Grid(), 2, kCount, "3");
    EXPECT_THAT(Notices.Take(), ElementsAre("该动物分组下已经添加了轨迹事件,减少动物个数会影响实验数据"));
    EXPECT_TRUE(EditCell(Grid(), 1, kName, "A2"));
    EXPECT_FALSE(EditCell(Grid(), 2, kName, "C"));
    EXPECT_THAT(Row(1).mid(kName), ElementsAre("A2", "3"));
    EXPECT_THAT(Row(2).mid(kName), ElementsAre("AB", "5"));
    EXPECT_EQ(Shared->ExperimentGroups.GetGroupAnimalCount("A2"), 3);
}

TEST_F(ExperimentPage, GroupValuesStayUnderTheirOwnHeadingWhenAFieldIsDeleted) {
    CPlatform& platform = StartWithWeightAndStrain();
    EnterRow(1, {"A", "1", "25", "C57"});
    EXPECT_THAT(Row(0).mid(kFirstField), ElementsAre("体重(g)", "品系"));
    EXPECT_THAT(Shared->ExperimentGroups.FindAnimalByName("A-动物 1")->attributeValues, ElementsAre("25", "C57"));

    // The first field goes, so the strain moves one column to the left and its value has to move
    // with it.
    platform.RemoveField("体重");
    Page->OnAttributeFieldsChanged();
    // The animal is left with one blank value for the one remaining field, while the group's own
    // "C57" is still there after reopening.
    EXPECT_THAT(Shared->ExperimentGroups.FindAnimalByName("A-动物 1")->attributeValues, ElementsAre(""));
    Shared->StorePlatform();
    Reopen();
    EXPECT_THAT(Row(0).mid(kFirstField), ElementsAre("品系"));
    EXPECT_THAT(Row(1).mid(kFirstField), ElementsAre("C57"));
}

TEST_F(ExperimentPage, ValuesStayUnderTheirOwnHeadingWhenAnotherExperimentChangesTheFields) {
    CPlatform& platform = StartWithWeightAndStrain();
    EnterRow(1, {"A", "2", "25", "C57"});
    // Animal 2 gets values that differ from its group's, to show that both kinds are carried over
    // separately.
    Shared->ExperimentGroups.FindAnimalByName("A-动物 2")->SetAttributeValues({"31", "ICR"});
    Shared->CurrentExperiment->SaveAnimalInfo(Shared->ExperimentGroups);

    // The page is not told, as when the platform is changed in another run.
    platform.RemoveField("体重");
    // One field out and one in leaves the count at two. Values matched by position would put "25"
    // under the strain and "C57" under the new field without any sign of a mismatch.
    platform.AddField({"性别", FieldType::Text});
    Shared->StorePlatform();
    Reopen();
    EXPECT_THAT(Row(0).mid(kFirstField), ElementsAre("品系", "性别"));
    EXPECT_THAT(Row(1).mid(kFirstField), ElementsAre("C57", ""));
    EXPECT_THAT(Shared->ExperimentGroups.FindAnimalByName("A-动物 1")->attributeValues, ElementsAre("C57", ""));
    EXPECT_THAT(Shared->ExperimentGroups.FindAnimalByName("A-动物 2")->attributeValues, ElementsAre("ICR", ""));
}

TEST_F(ExperimentPage, TheNameIsFixedOnceStartedUnlessThereIsNone) {
    TypeOver(NameEdit(), "first");
    Shared->ExperimentStarted = true;
    Type(NameEdit(), "!");
    EXPECT_THAT(Notices.Take(), ElementsAre("实验已经开始,不能修改实验名称"));
    EXPECT_EQ(Shared->CurrentExperiment->name, "first");

    // Emptied directly in the experiment, since the page would refuse the change by now. A started
    // experiment without a name may still be given one.
    Shared->CurrentExperiment->SetName({});
    StartTrialOf("A-动物 1");
    TypeOver(NameEdit(), "late");
    EXPECT_EQ(Shared->CurrentExperiment->name, "late");
}

TEST_F(ExperimentPage, NoGroupNameReadsLikeAnothersAndTheComposedFormIsKept) {
    TypeOver(NameEdit(), "x");
    for (int row = 1; const QString& name : kListedNames)
        EnterRow(row++, {name, "5"});
    // The first empty row after the listed groups, used again for every typed name.
    const int free = static_cast<int>(kListedNames.size()) + 1;
    for (const auto& [name, stands] : kTypedNames) {
        ASSERT_TRUE(PasteIntoCell(Grid(), free, kName, name));
        EXPECT_EQ(Notices.Take().size(), stands ? 0 : 1) << name;
        // Ids count from 0 and rows from 1, so the group in this row has the id one below.
        const GroupRecord* group = Shared->ExperimentGroups.FindGroupById(free - 1);
        // The store keeps the normalised form of an accepted name, while the cell goes on showing
        // what was typed.
        EXPECT_EQ(group ? group->name : QString(), stands ? NormalName(name) : QString()) << name;
        EXPECT_EQ(Grid().GetCellText(free, kName), stands ? name : QString()) << name;
        // Clearing the name removes the group again, so that each name is compared with the listed
        // ones only and the row is free for the next.
        if (group)
            EditCell(Grid(), free, kName, "");
        EXPECT_THAT(Notices.Take(), testing::IsEmpty());
    }
}
