/*
 * Runs the platform page's commands through its widgets: creating, loading, saving, copying and
 * deleting platforms, and editing channels, zones, keys, triggers and settings. A test usually
 * starts with LoadArena, which leaves 旷场 stored and current, then acts through the fixture's
 * helpers and compares the notices, the platform in Work and the copy in PlatformStore.
 * Notices.Answers queues replies to the page's questions; once the queue is used up, a question is
 * answered with yes. Conditions such as a running test are produced by setting flags on Work, and
 * OnPageSelected or a new selection lets the page take them up.
 */
#include <QTableView>

#include "page_fixture.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

TEST_F(PlatformPage, FailedAndCancelledCommandsLeaveWhatThePageHad) {
    // Two stored channels, so that deleting one is not refused before the store fails.
    LoadArena([](CPlatform& platform) { AddArena(platform, "右", 360, 60, 620, 420); });
    Select({"测试参数"});
    // An unsaved edit makes the page ask before it drops the platform, and gives the checks below
    // a change that must survive.
    Enter("endDelayEdit", "300");
    const CPlatform* const platform = &Platform();
    const auto expectUnchanged = [&](const char* after) {
        SCOPED_TRACE(after);
        // Compares identity, not content, so a reloaded platform of the same name would fail too.
        // The ASSERT leaves the lambda before the old pointer is dereferenced.
        ASSERT_EQ(Work->CurrentPlatform.get(), platform);
        EXPECT_EQ(platform->GetName(), "旷场");
        EXPECT_TRUE(Work->HasPlatformChanges());
        EXPECT_TRUE(FindTreeItem(Tree(), {"旷场", "视频通道", "左"}));
        // Other notices, such as questions and errors, are allowed; what must not appear is a
        // report of success.
        EXPECT_THAT(Notices.Take(), Not(Contains(testing::AnyOf("平台保存成功", "平台更新成功", "删除平台成功"))));
    };

    // No declines the save and lets the command go on to its dialog, which is then cancelled.
    // CalledOff, used below, ends the command before a dialog opens, so those presses pass no
    // steps.
    Notices.Answers = {Answer::No};
    Press("newPlatformButton", {PressButton("cancelButton")});
    expectUnchanged("declining the save, then cancelling");
    for (const char* button : {"newPlatformButton", "loadPlatformButton"}) {
        // Queued again in each round, because the previous question used up the answer.
        Notices.Answers = {Answer::CalledOff};
        Press(button);
        expectUnchanged(button);
    }

    Work.SetSavesFail(true);
    for (const char* button :
         {"savePlatformButton", "newPlatformButton", "loadPlatformButton", "deletePlatformButton"}) {
        Press(button);
        expectUnchanged(button);
    }
    UseMenu({"旷场"}, "平台另存为", {EnterName("副本")});
    expectUnchanged("save as");
    UseMenu({"左"}, "删除通道");
    expectUnchanged("deleting a channel");
    // Saving works again before the last case, so that what fails there is the load itself.
    Work.SetSavesFail(false);

    // Removes the stored settings behind the page's back. Declining the save keeps the page from
    // writing the platform before it tries to load it.
    Work->DbConnection.Execute("DELETE FROM PlatformSetting");
    Notices.Answers = {Answer::No};
    LoadPlatform("旷场");
    expectUnchanged("loading");
}

TEST_F(PlatformPage, AStoredPlatformKeepsItsLastStoredChannel) {
    LoadArena();
    const QString refusal = "通道:左是平台旷场已保存的唯一通道,不能删除;请先添加另一个通道并保存平台";
    // Reads a new copy from the store rather than the page's platform, so unsaved channels do not
    // show up in it.
    const auto expectStored = [&](const QStringList& channels) {
        const std::unique_ptr<CPlatform> stored = Work->PlatformStore.LoadPlatform("旷场");
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->Validate());
        QStringList names;
        for (const ChannelHandle& channel : stored->GetChannels())
            names << channel->ChannelName;
        EXPECT_EQ(names, channels);
    };

    // A channel that is not stored yet does not count.
    UseMenu({"左"}, "删除通道");
    // 右 exists in memory alone until the save below, so 左 is still the last stored channel and the
    // second deletion is refused like the first.
    AddChannel("右");
    UseMenu({"左"}, "删除通道");
    EXPECT_THAT(Notices.Take(), ElementsAre(refusal, refusal));
    EXPECT_TRUE(FindTreeItem(Tree(), {"旷场", "视频通道", "左"}));
    EXPECT_EQ(Platform().GetChannels().size(), 2);
    expectStored({"左"});

    Select({"右", "图元设置"});
    Draw("rectangle", "outline", "场地", {{360, 60}, {620, 420}});
    Press("savePlatformButton");
    UseMenu({"左"}, "删除通道");
    EXPECT_THAT(Notices.Take(), ElementsAre("是否保存对平台:旷场的修改?", "平台更新成功", "通道:左删除成功!"));
    // The save button was not pressed after the deletion: deleting a stored channel changes the
    // store at once.
    expectStored({"右"});
    // With 左 gone the rule now protects 右, although it was the channel that could be spared a
    // moment ago.
    UseMenu({"右"}, "删除通道");
    EXPECT_THAT(Notices.Take(), ElementsAre("通道:右是平台旷场已保存的唯一通道,不能删除;请先添加另一个通道并保存平台"));
    expectStored({"右"});
}

TEST_F(PlatformPage, SavesOnlyAValidPlatformThatChanged) {
    NewPlatform("abc");
    Press("savePlatformButton");
    Press("newPlatformButton");
    // The save button reports the missing channel directly. The new-platform button asks first,
    // gets the default yes, and then meets the same refusal, which makes three notices.
    EXPECT_THAT(Notices.Take(), ElementsAre("请添加视频通道", "是否保存平台abc?", "请添加视频通道"));

    AddChannel("左");
    Select({"左", "图元设置"});
    Draw("rectangle", "outline", "场地", {{60, 100}, {330, 380}});
    // One step enters three names into the same dialog, which stays open after the two refusals.
    // "Abc" is a duplicate because the yes to the question stored "abc" before the dialog opened.
    Press("newPlatformButton", {[](QWidget& dialog) {
              for (const char* name : {"", "Abc", "xyz"})
                  EnterName(name)(dialog);
          }});
    EXPECT_THAT(Notices.Take(), ElementsAre("是否保存平台abc?", "平台名称不能为空", "平台名不能重复:平台abc已经存在!"));
    EXPECT_EQ(Platform().GetName(), "xyz");

    // Declines saving "xyz", which LoadArena is about to replace by loading 旷场.
    Notices.Answers = {Answer::No};
    LoadArena();
    Notices.Take();
    Press("savePlatformButton");
    EXPECT_THAT(Notices.Take(), IsEmpty());
    // Nothing was saved by hand after the load, yet the reopened experiment comes back with 旷场.
    ReopenExperiment();
    EXPECT_EQ(Platform().GetName(), "旷场");
}

TEST_F(PlatformPage, NoWayOfStoringFromThePageTakesAnInvalidPlatform) {
    LoadArena([](CPlatform& platform) {
        platform.GetChannelAt(0)->AddZone(RectZone("圆柱", ZoneAttribute::Interest, 100, 100, 150, 150));
        platform.Trigger = CEventOption{"到达", "圆柱", 1};
    });
    Select({"圆柱"});
    // Deleting the zone is allowed, but the trigger 到达 still names 圆柱 afterwards, and that makes
    // the platform invalid.
    Press("deleteZoneButton");
    Notices.Take();
    constexpr auto kRefusal = "触发器到达的关联区域圆柱已不存在,请删除该触发器后重新添加";

    Press("savePlatformButton");
    EXPECT_THAT(Notices.Take(), ElementsAre(kRefusal));
    // The question is answered with yes, the save is refused, and the command stops there. No
    // steps are passed, so a dialog opening in spite of the refusal would fail the test.
    for (const char* button : {"newPlatformButton", "loadPlatformButton"}) {
        Press(button);
        EXPECT_THAT(Notices.Take(), ElementsAre("是否保存对平台旷场的修改?", kRefusal)) << button;
    }
    // Refused before the dialog asks for a name.
    UseMenu({"旷场"}, "平台另存为");
    EXPECT_THAT(Notices.Take(), ElementsAre(kRefusal));

    EXPECT_EQ(Platform().GetName(), "旷场");
    EXPECT_TRUE(Work->HasPlatformChanges());
    EXPECT_THAT(Work->PlatformStore.GetPlatformNames(), ElementsAre("旷场"));
    // The stored copy still has the zone that was deleted on the page, so none of the refused
    // saves wrote a part of it.
    EXPECT_TRUE(Work->PlatformStore.LoadPlatform("旷场")->GetChannelAt(0)->FindInterestZone("圆柱"));
}

TEST_F(PlatformPage, DeletesAPlatformWithTrialsOnlyAfterASecondQuestion) {
    LoadArena();
    StoreTrial();
    Select({"场地"});
    // Yes to the first question and No to the one about trials. The second press finds the queue
    // empty and gets yes to both.
    Notices.Answers = {Answer::Yes, Answer::No};
    Press("deletePlatformButton");
    EXPECT_TRUE(Work->PlatformStore.HasPlatformName("旷场"));

    Press("deletePlatformButton");
    EXPECT_EQ(Notices.Take().back(), "删除平台成功");
    // One expectation covers three releases: the platform, the detector and the camera must all be
    // gone.
    EXPECT_FALSE(Work->CurrentPlatform || Work->AnimalDetector || Work->CameraManager.IsOpened());
    EXPECT_EQ(Tree().topLevelItemCount(), 0);
    EXPECT_TRUE(Find(*Widget, "noPlatformPanel").isVisible());
    EXPECT_FALSE(Find(*Widget, "deleteZoneButton").isVisible());
    // LoadArena cleared earlier announcements, so this one comes from the deletion.
    EXPECT_THAT(Announced, ElementsAre(IndexNames::All));
}

TEST_F(PlatformPage, RefusesWhatWouldHarmTrialsAndTests) {
    // The trigger 到达 and the time segment added next give the menu commands in the table something
    // to be refused on.
    LoadArena([](CPlatform& platform) { platform.Trigger = CEventOption{"到达", "场地", 1}; });
    UseMenu({"数据分析"}, "添加时间分段", {PressButton("okButton")});
    StoreTrial();
    // Both helpers return a command to be run later. They capture by value because their
    // parameters are gone by then.
    const auto press = [&](const char* button) { return [=, this] { Select({"场地"}), Press(button); }; };
    const auto menu = [&](const char* item, const char* entry) { return [=, this] { UseMenu({item}, entry); }; };

    // The enumerators index Texts. Entries left off the end of a row are null: the
    // newPlatformButton row has two texts, so it is tried in Opened and Started and skipped in
    // HasTrials and Running.
    enum State { Opened, Started, HasTrials, Running, StateCount };
    // Null is not tried in that state. A refused command opens no dialog, or RunModal fails the test.
    const struct {
        std::function<void()> Command;
        const char* Texts[StateCount];
    } refusals[] = {
        {press("newPlatformButton"), {"打开实验时, 不能创建平台", "实验过程中, 不能创建新平台"}},
        {press("loadPlatformButton"), {"打开实验时, 不能加载平台", "实验过程中, 不能加载平台"}},
        {press("deletePlatformButton"), {"正在打开保存的实验, 此时不能删除平台", "实验过程中, 不能删除平台"}},
        {press("polygonButton"),
         {"打开实验时, 不能创建新图元", "实验过程中, 不能创建新图元",
          "该平台下已经保存了实验记录,不能创建新图元, 请先执行平台另存为操作"}},
        {press("split4Button"),
         {"打开实验时, 不能创建新图元", nullptr, "该平台下已经保存了实验记录,不能创建新图元,请先执行平台另存为操作"}},
        {press("deleteZoneButton"),
         {"打开实验时, 不能删除图元", "实验过程中, 不能删除图元",
          "该平台下已经保存了实验记录,删除图元将会破坏实验记录,请先执行平台另存为操作"}},
        {menu("视频通道", "添加通道"),
         {"打开实验时, 不能添加通道", "实验过程中,不能添加通道",
          "该平台下已经保存了实验记录,不能添加通道,\t请先执行平台另存为操作"}},
        {menu("左", "删除通道"),
         {"打开实验时, 不能删除图元", "实验过程中,不能删除通道",
          "该平台下已经保存了实验记录,不能删除通道,\t请先执行平台另存为操作"}},
        {menu("数据分析", "添加时间分段"), {nullptr, nullptr, nullptr, "正在采集分析实验数据,此时不能添加时间分段"}},
        {menu("segment", "删除时间分段"), {nullptr, nullptr, nullptr, "正在采集分析实验数据,此时不能删除时间分段"}},
        {menu("到达", "删除事件与动作"), {nullptr, nullptr, nullptr, "正在采集分析实验数据,此时不能添加或删除触发器"}},
        {[&] { Select({"视频源"}), ChooseEntry(*Widget, "sourceCombo", "摄像机:测试摄像机"); },
         {nullptr, nullptr, nullptr, "正在采集分析实验数据,此时不能更换视频源"}},
    };
    // The flags are set afresh in each round, so one state does not leak into the next. The stored
    // trial is there in all four, so the texts for Opened and Started also show that those
    // refusals come before the one for trials. HasTrials is simply the round with no flag set.
    for (const State state : {Opened, Started, HasTrials, Running}) {
        Work->ExperimentMode = state == Opened ? ExperimentOrigin::Opened : ExperimentOrigin::New;
        Work->ExperimentStarted = state == Started;
        Work->AnalysisRunning = state == Running;
        for (const auto& [command, texts] : refusals) {
            if (!texts[state])
                continue;
            command();
            EXPECT_THAT(Notices.Take(), ElementsAre(texts[state]));
        }
    }
    // Looks at the whole table at once: a command that gave its refusal and still altered the
    // platform would show up here.
    EXPECT_FALSE(Work->HasPlatformChanges());
}

TEST_F(PlatformPage, ShapesUnderStoredTrialsMoveOnlyInACopy) {
    LoadArena();
    StoreTrial();
    // Drags from inside the outline by (10, 5) and tells whether its first corner moved. The
    // channel is looked up on each call, since loading, reopening and copying replace the
    // platform.
    const auto dragMovesOutline = [&] {
        const QPoint before = Channel().GetOutlineZone()->GetPoint(0);
        Select({"场地"});
        DragInVideo({{200, 200}, {210, 205}});
        return Channel().GetOutlineZone()->GetPoint(0) != before;
    };

    LoadPlatform("旷场");
    EXPECT_FALSE(dragMovesOutline());
    EXPECT_THAT(Notices.Take(), ElementsAre("该平台下已经保存了实验记录,标尺或图元不能移动,请先执行平台另存为操作"));

    ReopenExperiment();
    EXPECT_FALSE(dragMovesOutline());
    // Equal to a default-constructed value, that is, the attempted drag marked nothing in the
    // experiment as modified.
    EXPECT_EQ(Work->ExperimentModifiedFlags, ExperimentChanges());

    UseMenu({"旷场"}, "平台另存为", {EnterName("副本")});
    EXPECT_EQ(Tree().currentItem()->text(0), "副本");
    Notices.Take();
    // The copy may be changed freely. Two drags move the outline, but the notice about refreshing
    // comes once.
    EXPECT_TRUE(dragMovesOutline());
    EXPECT_TRUE(dragMovesOutline());
    EXPECT_THAT(Notices.Take(), ElementsAre("修改标尺或图元后,已完成的测试要在数据管理页刷新,才会按新的位置计算"));

    // Locks the copy as well: a running test forbids moving shapes whether or not trials are
    // stored.
    Work->AnalysisRunning = true;
    Widget->OnPageSelected(Page::Platform);
    EXPECT_FALSE(dragMovesOutline());
}

TEST_F(PlatformPage, ASettingThatStoredTrialsAreComputedFromSaysThatTheyNeedARefresh) {
    LoadArena();
    Select({"状态阈值"});
    Enter("speedEdit", "40");
    EXPECT_THAT(Notices.Take(), IsEmpty()) << "no trials yet";
    StoreTrial();
    LoadPlatform("旷场");
    Notices.Take();

    // Half typed, a value reaches neither the platform nor the operator's eyes as a notice; the page is chosen by
    // the keyboard, without a click on the tree.
    Tree().setCurrentItem(FindTreeItem(Tree(), {"状态阈值"}));
    TypeOver(*Widget, "speedEdit", "80");
    // Without Return the platform keeps the 40 entered earlier.
    EXPECT_EQ(Platform().MobilityThreshold, 40);
    EXPECT_THAT(Notices.Take(), IsEmpty());

    const auto refresh = [](const char* setting, const char* basis) {
        return QString("修改%1后,已完成的测试要在数据管理页刷新,才会按新的%2计算").arg(setting, basis);
    };
    // Each change sets one value when called with true and a different one with false, so silence
    // the second time cannot come from an unchanged setting.
    const std::pair<std::function<void(bool)>, QString> changes[] = {
        {[&](bool first) {
             Select({"状态阈值"});
             Enter("speedEdit", first ? "80" : "60");
         },
         refresh("静止速度", "静止速度")},
        {[&](bool first) {
             Select({"状态阈值"});
             Enter("overlapEdit", first ? "50" : "60");
         },
         refresh("面积阈值", "面积阈值")},
        {[&](bool first) {
             Select({"识别算法"});
             Click(*Widget, first ? "threePointRadio" : "centreRadio");
         },
         refresh("跟踪位置", "跟踪位置")},
        {[&](bool first) {
             Select({"左", "标尺设置"});
             Enter("lengthEdit", first ? "300" : "200");
         },
         refresh("标尺实际长度", "比例")},
    };
    for (const auto& [change, notice] : changes) {
        change(true);
        EXPECT_THAT(Notices.Take(), ElementsAre(notice));
        change(false);
        EXPECT_THAT(Notices.Take(), IsEmpty()) << "said once: " << notice;
    }
    // The second changes were silent but still took effect. The overlap is typed as a percentage
    // and kept as a rate: 60 becomes 0.6.
    EXPECT_EQ(Platform().MobilityThreshold, 60);
    EXPECT_FLOAT_EQ(Platform().OverlappingAreaRate, 0.6f);
}

TEST_F(PlatformPage, BehavioursAndZonesAreRenamedOnlyWhileNoTrialRestsOnThem) {
    LoadArena([](CPlatform& platform) {
        CPlatformChannel& channel = *platform.GetChannelAt(0);
        channel.AddZone(RectZone("中心", ZoneAttribute::General, 140, 160, 240, 320));
        channel.EventKeys.Set(true, 'A', "理毛", "");
    });
    // A zone is renamed by deleting it and drawing it again under the new name.
    const auto renameZone = [&](const QString& from, const QString& to) {
        Select({from});
        Press("deleteZoneButton");
        // Draws only if the deletion went through; otherwise the old zone is still there and the
        // function returns false.
        if (!Channel().FindZone(from))
            Draw("rectangle", "general", to, {{140, 160}, {240, 320}});
        return Channel().FindZone(to) != nullptr;
    };
    const auto renameKey = [&](const QString& to) {
        Select({"左", "行为记录"});
        // Edits the name in the key's row, then reads the result from the channel, since the table
        // could show a text that was not taken over.
        EditCell(Find<QTableView>(*Widget, "keyList"), 0, 2, to);
        return Channel().EventKeys.Get('A').Name == to;
    };
    const auto reopen = [&] {
        Press("savePlatformButton");
        ReopenExperiment();
    };
    const auto anotherExperiment = [&] {
        StartAnotherExperiment();
        LoadPlatform("旷场");
    };

    // The rows run in order, and each starts from what the one before left: the trial stored in
    // the third is what locks the platform in the fourth, and the fifth copies that platform.
    const struct {
        const char* State;
        std::function<void()> Reach;
        // The expected outcome for the behaviour key. Zones follow ZoneRefusal instead: in an
        // opened experiment without trials the key is renamed and the zone is not.
        bool Renames;
        const char* ZoneRefusal;  ///< Null where a zone is renamed.
    } cases[] = {
        {"a new experiment", [] {}, true, nullptr},
        {"an opened experiment without trials", reopen, true, "打开实验时, 不能删除图元"},
        {"an opened experiment with trials", [&] { StoreTrial(); }, false, "打开实验时, 不能删除图元"},
        {"a new experiment on the platform of one with trials", anotherExperiment, false,
         "该平台下已经保存了实验记录,删除图元将会破坏实验记录,请先执行平台另存为操作"},
        {"the new experiment's copy of that platform", [&] { UseMenu({"旷场"}, "平台另存为", {EnterName("副本")}); },
         true, nullptr},
    };
    int renamed = 0;
    for (const auto& [state, reach, renames, zoneRefusal] : cases) {
        SCOPED_TRACE(state);
        reach();
        Notices.Take();
        // Looked up in each round, because a successful rename changes it. In the first round the
        // counter gives 行为1, so the zone becomes 区行为1; no later round can succeed on a leftover
        // name.
        const QString zone = Platform().GetZoneNames().back();
        const QString name = QString("行为%1").arg(++renamed);
        EXPECT_EQ(renameKey(name), renames);
        EXPECT_EQ(renameZone(zone, "区" + name), !zoneRefusal);
        const QStringList notices = Notices.Take();
        EXPECT_EQ(notices.contains(zoneRefusal ? zoneRefusal : "不能删除"), bool(zoneRefusal)) << notices.join('|');
    }
}

TEST_F(PlatformPage, ANoticeOfStoredTrialsNamesTheExperimentsThatHoldThem) {
    LoadArena();
    StoreTrial();
    StartAnotherExperiment();
    LoadPlatform("旷场");
    Notices.Take();

    Select({"状态阈值"});
    Enter("speedEdit", "40");
    // OK is pressed on the dialog as it opens, so the trigger takes the values offered there.
    UseMenu({"触发选项"}, "添加事件与动作", {PressButton("okButton")});
    EXPECT_THAT(Notices.Take(),
                ElementsAre("修改静止速度后,实验“实验一”在本平台上已完成的测试要在平台保存之后,打开所在的实验并在数据"
                            "管理页刷新,才会按新的静止速度计算",
                            "新的触发器只对以后的测试有效,实验“实验一”在本平台上已完成的测试的成功潜伏期不会重新计算"));

    // Now both experiments have trials on this platform, and the notice has to name the current
    // one as well as 实验一.
    StoreTrial();
    Work->ExperimentStarted = true;
    Widget->OnTrackEventAdded();
    Select({"状态阈值"});
    // Uses another setting than before, because the notice about the speed has already been given.
    Enter("overlapEdit", "50");
    EXPECT_THAT(Notices.Take(),
                ElementsAre("修改面积阈值后,本实验和实验“实验一”在本平台上已完成的测试要在各自实验的数据"
                            "管理页刷新(其他实验要在平台保存之后),才会按新的面积阈值计算"));
}

TEST_F(PlatformPage, ANewTriggerSaysThatStoredTrialsKeepTheirLatencies) {
    LoadArena([](CPlatform& platform) { platform.Trigger = CEventOption{"到达", "场地", 1}; });
    StoreTrial();
    // Deleting the trigger brings its question but no word about latencies; that notice comes with
    // the new trigger.
    UseMenu({"到达"}, "删除事件与动作");
    UseMenu({"触发选项"}, "添加事件与动作", {PressButton("okButton")});
    EXPECT_THAT(Notices.Take(), ElementsAre("是否删除触发器:到达 ?",
                                            "新的触发器只对以后的测试有效,已完成的测试的成功潜伏期不会重新计算"));
}

TEST_F(PlatformPage, TheFirstTrialLocksShapesSplitsAndEveryChannelsKeys) {
    LoadArena([](CPlatform& platform) { AddArena(platform, "右", 350, 60, 620, 420); });
    Work->ExperimentStarted = true;
    // Tells the page that a trial was added. It has to lock its controls without a reload, and in
    // 右 as well as 左.
    Widget->OnTrackEventAdded();
    for (const char* channel : {"左", "右"}) {
        Select({channel, "行为记录"});
        EXPECT_FALSE(IsEnabled("keyList"));
        Select({channel, "图元设置"});
        EXPECT_FALSE(IsEnabled("split2Button"));
    }
    Select({"左", "标尺设置"});
    DragInVideo({{30, 25}, {60, 45}});
    // The drag goes 30 pixels right and 20 down. A ruler that followed it would no longer start at
    // 10.
    EXPECT_EQ(Channel().GetRuler()->StartX, 10);
}

TEST_F(PlatformPage, ARunningTestSeesNoHalfTypedEndTimeAndNoOtherMethod) {
    LoadArena();
    Select({"测试参数"});
    TypeOver(*Widget, "endDelayEdit", "70");
    // While no test runs, the end delay reaches the platform as it is typed.
    EXPECT_EQ(Platform().EndDelay, 70);

    Work->AnalysisRunning = true;
    Widget->OnPageSelected(Page::Platform);
    TypeOver(*Widget, "endDelayEdit", "90");
    EXPECT_EQ(Platform().EndDelay, 70);
    // Appends to the "90" already in the field and presses Return, which gives 900. The unfinished
    // 90 did not reach the platform, so the running test went from 70 straight to 900.
    Type(Find(*Widget, "endDelayEdit"), "0\n");
    EXPECT_EQ(Platform().EndDelay, 900);

    Select({"识别算法"});
    EXPECT_FALSE(IsEnabled("nonUniformRadio"));
    Work->AnalysisRunning = false;
    // Selecting the entry again refreshes the controls after the flag was cleared.
    Select({"识别算法"});
    EXPECT_TRUE(IsEnabled("nonUniformRadio"));
}
