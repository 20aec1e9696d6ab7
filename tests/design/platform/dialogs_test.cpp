/*
 * Drives the platform's input dialogs the way an operator would: text goes into named fields, OK
 * is clicked, and the outcome is read from the dialog's visibility, its getters and the recorded
 * notices. A refused entry leaves the dialog open with a notice, while an accepted one closes it
 * silently. The NoticeRecorder is shared by the dialogs of a test, and Take empties it, so a later
 * check sees what came after the previous one.
 */
#include <QComboBox>

#include <gmock/gmock.h>

#include "design/dialogs/add_platform_channel_dlg.h"
#include "design/dialogs/animal_field_input_dlg.h"
#include "design/dialogs/cell_names_dlg.h"
#include "design/dialogs/event_and_option_input_dlg.h"
#include "design/dialogs/new_platform_dlg.h"
#include "support/lookalike_names.h"
#include "support/model_builders.h"
#include "support/notice_recorder.h"
#include "support/widget_driver.h"

using testing::ElementsAre;

TEST(TriggerDialog, OffersTheFirstChannelsZonesAndNeedsOne) {
    NoticeRecorder notices;
    CPlatform platform;
    CEventAndOptionInputDlg empty(platform);
    ShowWindow(empty);
    // "11" lies outside 0 to 10 and brings the first notice. "10" is the upper bound and passes,
    // so that click gets as far as the zone check, which fails because the platform has no channel
    // yet.
    for (const char* seconds : {"11", "10"}) {
        TypeOver(empty, "secondsEdit", seconds);
        Click(empty, "okButton");
    }
    EXPECT_TRUE(empty.isVisible());
    EXPECT_THAT(notices.Take(), ElementsAre("请输入一个0到10之间的整数", "请在下拉列表中选择关联区域"));

    CPlatformChannel& channel = AddArena(platform, "左", 0, 0, 300, 300);
    using enum ZoneAttribute;
    for (const auto& [name, attribute] :
         {std::pair{"一般", General}, {"优先", Priority}, {"隐藏", Hidden}, {"兴趣", Interest}})
        channel.AddZone(RectZone(name, attribute, 10, 10, 50, 50));
    const CEventAndOptionInputDlg dialog(platform);
    const auto& list = Find<QComboBox>(dialog, "zoneCombo");
    QStringList offered;
    for (int entry = 0; entry < list.count(); ++entry)
        offered << list.itemText(entry);
    // This is not the order of adding: Interest comes first, then Priority, then General, and the
    // outline last. The Hidden zone is left out.
    EXPECT_THAT(offered, ElementsAre("兴趣", "优先", "一般", "场地"));

    // The event's name is a heading of the results too.
    CEventAndOptionInputDlg named(platform);
    ShowWindow(named);
    // The first two look like the third on screen but carry a zero-width space and a trailing
    // space. They give the two notices; the plain name closes the dialog.
    for (const QString& name : {QString("理毛\u200B"), QString("理毛 "), QString("理毛")}) {
        PasteOver(Find(named, "nameEdit"), name);
        Click(named, "okButton");
    }
    EXPECT_EQ(notices.Take().size(), 2);
    EXPECT_FALSE(named.isVisible());
}

TEST(AnimalFieldDialog, ATextFieldHasNoUnit) {
    CAnimalFieldInputDlg dialog;
    ShowWindow(dialog);
    TypeOver(dialog, "nameEdit", "体重");
    TypeOver(dialog, "unitEdit", "g");
    EXPECT_EQ(dialog.GetField(), (CAnimalField{"体重", FieldType::Numeric, "g"}));
    Click(dialog, "textRadio");
    // The "g" typed before the switch to text does not reach the result.
    EXPECT_EQ(dialog.GetField(), (CAnimalField{"体重", FieldType::Text}));
    EXPECT_FALSE(Find(dialog, "unitEdit").isEnabled());
}

TEST(NameDialogs, TakePlatformAndChannelNamesOnOneLineWithinTheirBytesAndAsTyped) {
    NoticeRecorder notices;
    CNewPlatformDlg platform(CNewPlatformDlg::Purpose::New, {"旷场", "ABC"});
    CAddPlatformChannelDlg channel("通道");
    // 26 Chinese characters is the shortest such name over the limit; the 25 typed further down
    // are accepted.
    const std::pair<QString, const char*> refused[] = {{"左\n右", "名称不能换行"},
                                                       {"左\t右", "名称不能含有制表符等控制字符"},
                                                       {QString("左") + QChar(u'\0'), "名称不能含有制表符等控制字符"},
                                                       {QString(26, u'通'), "名称过长:最多51个英文字符或25个汉字"},
                                                       {"abc", "平台名不能重复:平台ABC已经存在!"}};
    for (QDialog* dialog : std::initializer_list<QDialog*>{&platform, &channel}) {
        ShowWindow(*dialog);
        for (const auto& [name, refusal] : refused) {
            // The channel dialog is constructed without a list of existing names, so "abc" can
            // clash with "ABC" in the platform dialog alone.
            if (dialog == &channel && name == "abc")
                continue;
            PasteOver(Find(*dialog, "nameEdit"), name);
            Click(*dialog, "okButton");
            EXPECT_THAT(notices.Take(), ElementsAre(refusal)) << name;
            EXPECT_TRUE(dialog->isVisible()) << name;
        }
    }
    TypeOver(platform, "nameEdit", "Open field");
    Click(platform, "okButton");
    EXPECT_FALSE(platform.isVisible());
    EXPECT_EQ(platform.GetName(), "Open field");
    TypeOver(channel, "nameEdit", QString(25, u'通'));
    Click(channel, "okButton");
    EXPECT_FALSE(channel.isVisible());
    EXPECT_THAT(notices.Take(), testing::IsEmpty());
}

TEST(NameDialogs, APlatformNameReadsLikeNoStoredOne) {
    NoticeRecorder notices;
    // `stands` tells whether the typed name may exist beside the listed ones. A fresh dialog for
    // each name is needed because an accepted name closes it.
    for (const auto& [name, stands] : kTypedNames) {
        CNewPlatformDlg dialog(CNewPlatformDlg::Purpose::SaveAs, kListedNames);
        ShowWindow(dialog);
        PasteOver(Find(dialog, "nameEdit"), name);
        Click(dialog, "okButton");
        // Letter case does not tell platforms apart.
        const bool standsHere = stands && !kListedNames.contains(name, Qt::CaseInsensitive);
        EXPECT_EQ(dialog.isVisible(), !standsHere) << name;
        EXPECT_EQ(notices.Take().size(), standsHere ? 0 : 1) << name;
        if (standsHere) {
            EXPECT_EQ(dialog.GetName(), name);
        }
    }
}

TEST(NameDialogs, SplitCellsReadLikeNoOtherZoneNorEachOther) {
    NoticeRecorder notices;
    for (const auto& [name, stands] : kTypedNames) {
        CCrossZoneInputDlg dialog;
        dialog.SetTakenNames(kListedNames);
        ShowWindow(dialog);
        PasteOver(Find(dialog, "cell4Edit"), name);
        Click(dialog, "okButton");
        // `stands` decides alone here: the case-insensitive exclusion made for platform names does
        // not apply to zones.
        EXPECT_EQ(dialog.isVisible(), !stands) << name;
        EXPECT_EQ(notices.Take().size(), stands ? 0 : 1) << name;
        // The last name is that of cell4Edit. It comes back normalised even after a refusal,
        // whereas the platform dialog returns its name as typed.
        EXPECT_EQ(dialog.GetZoneNames().back(), NormalName(name));
    }
    // No taken names are set this time, so the clash is with "LeftTop" in another cell of the same
    // dialog. U+043E is the Cyrillic letter that looks like a Latin "o".
    CCrossZoneInputDlg dialog;
    ShowWindow(dialog);
    PasteOver(Find(dialog, "cell4Edit"), "LeftT\u043Ep");
    Click(dialog, "okButton");
    EXPECT_THAT(
        notices.Take(),
        ElementsAre(
            "名称“LeftT\u043Ep”与已有的“LeftTop”看起来一样(其中U+043E 像“o”,字形相同或相近而字符不同),容易混淆,请换一个名称"));
}
