/*
 * Drives the platform design page the way an operator does, by menus, buttons, typed text and
 * mouse drags, then checks the platform in memory, the stored copy, the tree and the notices. Each
 * test gets its page from the PlatformPage fixture and either builds a platform with NewPlatform
 * and AddChannel or starts from the one that LoadArena puts in. The Describe overloads turn a
 * platform into lines of text, so that a whole design can be compared before and after an edit or
 * a reload. A next run of the program is played by resetting Widget and calling ShowPage.
 * Notices.Take() hands over the messages gathered so far, so one left untaken turns up in a later
 * check.
 */
#include <QColorDialog>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTest>

#include "page_fixture.h"
#include "support/lookalike_names.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Gives the name, the attribute and kind as numbers, then the points, as in "圆柱 5/1 350,80
// 410,140". A cell's points are left out, so for a cell this text alone does not show a move.
QString Describe(const CZoneShape& zone) {
    // Only the literal goes through arg(), and the name is joined on afterwards, so a name that
    // holds "%1" stays as it is.
    QString text = zone.GetName() + QString(" %1/%2").arg(int(zone.Attribute)).arg(int(zone.Kind));
    for (int index = 0; index < zone.GetPointCount() && !zone.IsCell(); ++index)
        text += QString(" %1,%2").arg(zone.GetPoint(index).x()).arg(zone.GetPoint(index).y());
    return text;
}

/// All that is stored of a platform.
QStringList Describe(const CPlatform& platform) {
    QStringList lines;
    // The fold gives each value a line of its own, written through QDebug. Any type with a debug
    // operator can be noted, and a failed comparison points at the single value that differs.
    const auto note = [&](const auto&... values) { ((QDebug(&lines.emplace_back()) << values), ...); };
    note(platform.GetName(), int(platform.VideoSourceType), platform.GetVideoFilePath(), int(platform.Arithmetic),
         int(platform.TrackPosition), platform.MobilityThreshold, platform.OverlappingAreaRate, platform.StartDelay,
         platform.EndDelay, platform.MouseWidthMin, platform.MouseWidthMax, platform.MouseHeightMin,
         platform.MouseHeightMax);
    for (const CAnimalField& field : platform.GetFields())
        note(field.GetTitle(), field.Description);
    // A platform without a trigger gets no lines here, so adding or deleting one changes the
    // length of the list and not just its text.
    if (const auto& trigger = platform.Trigger)
        note(trigger->EventName, trigger->RelativeZone, trigger->ContinuesTimeThresh);
    for (const ChannelHandle& channel : platform.GetChannels()) {
        const CRuler& ruler = *channel->GetRuler();
        // The background picture goes in as a hash. A newly taken picture then changes one short
        // line, and a failure does not print the picture's bytes.
        note(channel->ChannelName, channel->LowThreshold, channel->HighThreshold, channel->CalibrationValue,
             ruler.StartX, ruler.EndX, ruler.LineY, channel->EventKeys.EnabledNames(),
             qHash(channel->GetBackgroundPicture()));
        // The centroid gives a cell's place, which the zone's own text leaves out.
        for (const ZoneHandle& zone : channel->GetAllZones())
            note(Describe(*zone), zone->GetCentroid().value());
    }
    return lines;
}

// Lists the first column of the direct children in tree order. Grandchildren are not visited, so a
// channel gives its pages but not its zones.
QStringList ChildTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int index = 0; index < item->childCount(); ++index)
        texts << item->child(index)->text(0);
    return texts;
}

// Moves the division between the first two panes by real mouse events. A splitter follows the
// mouse along its own direction only, so just one coordinate of the offset counts, and a null
// offset leaves the division where it is.
void DragDivision(QSplitter& splitter, QPoint by) {
    // QSplitter numbers a handle by the pane that follows it, and handle 0 is hidden, so 1 is the
    // one between panes 0 and 1.
    QSplitterHandle* handle = splitter.handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + by);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + by);
}

}  // namespace

TEST_F(PlatformPage, KeepsTheOperatorsDivisionOfThePageForTheNextRun) {
    // The first pane's part of the two, such as 0.4 for sizes of 240 and 360. Shares can be
    // compared across page sizes where pixels cannot.
    const auto share = [&](const char* splitter) {
        const QList<int> sizes = Find<QSplitter>(*Widget, splitter).sizes();
        return double(sizes[0]) / (sizes[0] + sizes[1]);
    };
    EXPECT_NEAR(share("treeSplitter"), 0.4, 0.01);
    EXPECT_NEAR(share("columnSplitter"), 0.3, 0.01);

    // The operator drags the division between the tree and the settings down, and the video's to the right.
    for (const auto& [splitter, drag] : {std::pair("treeSplitter", QPoint(0, 200)), {"columnSplitter", {150, 0}}}) {
        QSplitterHandle* handle = Find<QSplitter>(*Widget, splitter).handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + drag);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + drag);
    }
    // Read after the drags and before the resize, as these are the values that both the resized
    // page and the next run must show again.
    const double tree = share("treeSplitter"), column = share("columnSplitter");
    EXPECT_GT(tree, 0.6);
    EXPECT_GT(column, 0.38);
    Widget->resize(1000, 500);
    // Lets the layouts take up the new size before the shares are read.
    QApplication::processEvents();
    EXPECT_NEAR(share("treeSplitter"), tree, 0.01);

    // The old page must be gone before the new one is shown, so that the division can only come
    // from what was kept outside the page.
    Widget.reset();
    ShowPage();
    EXPECT_NEAR(share("treeSplitter"), tree, 0.01);
    EXPECT_NEAR(share("columnSplitter"), column, 0.01);
    EXPECT_TRUE(QFile::exists(Work->UserDataFolder + "/View.ini"));
}

// Two ways for the name to be taken: a file that is too large when the page opens, and one that is
// harmless at first and too large by the time there is a division to keep.
TEST_F(PlatformPage, NeverReplacesAnotherFileAtTheNameOfItsDivision) {
    const QString view = Work->UserDataFolder + "/View.ini";
    // Three gigabytes that the program never wrote, and a file that grows past its limit while the page is up.
    for (const qint64 bytes : {qint64{3} << 30, qint64{0}}) {
        SCOPED_TRACE(bytes);
        // The page goes before the file is swapped, so that it cannot write its division over the
        // file prepared here.
        Widget.reset();
        QFile::remove(view);
        // Opening for writing creates the file, which must exist before the static resize can set
        // its length.
        ASSERT_TRUE(QFile(view).open(QIODevice::WriteOnly) && QFile::resize(view, bytes));
        ShowPage();
        // The large file is announced as soon as the page is shown. The empty one passes at that
        // point and is then grown to 5000 bytes, so a check made only at the start would not
        // protect it.
        if (bytes > 0)
            EXPECT_THAT(Notices.Take(), ElementsAre(QString("文件%1有%2字节,比本程序能写出的大,不是本程序的文件;"
                                                            "本程序不会改动它,在它移走之前页面的划分不会保存")
                                                        .arg(view)
                                                        .arg(bytes)));
        else
            ASSERT_TRUE(QFile::resize(view, 5000));
        DragDivision(Find<QSplitter>(*Widget, "treeSplitter"), {0, 200});
        // Closing the page gives it its last chance to write, so the size is read only after this.
        Widget.reset();
        EXPECT_EQ(QFileInfo(view).size(), bytes > 0 ? bytes : 5000);
    }
    QFile::remove(view);
}

TEST_F(PlatformPage, NoDivisionOfThePageSqueezesAPaneBelowWhatItNeeds) {
    // Checks both splitters whichever was dragged, since moving one can squeeze what lies in the
    // other. A pane needs the larger of a tenth of its splitter and its own minimum hint: in a
    // width of 1000, a pane with a hint of 240 must have 240, and one with a hint of 60 must have
    // 100.
    const auto expectWhole = [&](const QString& when) {
        for (const char* name : {"columnSplitter", "treeSplitter"}) {
            const auto& splitter = Find<QSplitter>(*Widget, name);
            const bool across = splitter.orientation() == Qt::Horizontal;
            // No pane vanishes, nor gets less than its layout needs.
            const int tenth = (across ? splitter.width() : splitter.height()) / 10;
            for (int pane = 0; pane < splitter.count(); ++pane) {
                const QWidget& widget = *splitter.widget(pane);
                const QSize least = widget.minimumSizeHint();
                EXPECT_GE(across ? widget.width() : widget.height(),
                          std::max(tenth, across ? least.width() : least.height()))
                    << when << " " << name << " " << pane;
            }
        }
        // The display's corner is mapped into the page's coordinates, because its own position
        // counts from its direct parent and could not be compared with the page's rectangle.
        const QRect display(Display().mapTo(Widget.get(), QPoint()), Display().size());
        EXPECT_TRUE(Widget->rect().contains(display)) << when;
    };

    // Each division dragged as far as it goes, then the next run.
    const std::pair<const char*, QPoint> drags[] = {{"columnSplitter", {2000, 0}},
                                                    {"columnSplitter", {-2000, 0}},
                                                    {"treeSplitter", {0, 2000}},
                                                    {"treeSplitter", {0, -2000}}};
    // An offset of 2000 pixels is meant to overshoot, so that the splitter itself has to stop the
    // handle. The page comes back with the last division, so each drag starts from where the one
    // before it ended.
    for (const auto& [splitter, drag] : drags) {
        const QString when = QString("%1 by %2,%3").arg(splitter).arg(drag.x()).arg(drag.y());
        DragDivision(Find<QSplitter>(*Widget, splitter), drag);
        expectWhole(when);
        // Taken while the dragged page still exists, for the next run to match within two pixels.
        const int first = Find<QSplitter>(*Widget, splitter).sizes()[0];
        Widget.reset();
        ShowPage();
        expectWhole(when + " in the next run");
        EXPECT_NEAR(Find<QSplitter>(*Widget, splitter).sizes()[0], first, 2) << when;
    }
}

TEST_F(PlatformPage, FourChannelsOfThreeZonesAreBuiltFromATreeThatHoldsStill) {
    Widget->resize(1366, 620);  // The page of a window that fills a screen of 1366×768.
    NewPlatform("四箱");
    QSplitterHandle* handle = Find<QSplitter>(*Widget, "treeSplitter").handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    QTest::mouseMove(handle, handle->rect().center() + QPoint(0, 180));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->rect().center() + QPoint(0, 180));

    // Where the operator right-clicks for each channel.
    const QTreeWidgetItem* channels = FindTreeItem(Tree(), {"视频通道"});
    // Item rectangles count from the tree's viewport, so an equal rectangle later means that the
    // row neither moved in the tree nor scrolled away under the mouse.
    const QRect place = Tree().visualItemRect(channels);
    const QRect shown = Tree().viewport()->rect();
    for (int index = 0; index < 4; ++index) {
        const QString name = QString("箱%1").arg(index + 1);
        // Puts the four channels in the quarters of a 640 by 480 picture: index 1 starts at (320,
        // 0), index 2 at (0, 240) and index 3 at (320, 240).
        const QPoint corner(index % 2 * 320, index / 2 * 240);
        AddChannel(name);
        Select({name, "图元设置"});
        Draw("rectangle", "outline", name + "场地", {corner + QPoint(5, 5), corner + QPoint(315, 235)});
        Draw("rectangle", "general", name + "左", {corner + QPoint(20, 20), corner + QPoint(150, 120)});
        Draw("rectangle", "general", name + "右", {corner + QPoint(170, 20), corner + QPoint(300, 120)});

        EXPECT_EQ(Tree().visualItemRect(channels), place) << name;
        // The new channel shows whole, with every page and zone.
        const std::function<void(const QTreeWidgetItem*)> expectShown = [&](const QTreeWidgetItem* item) {
            EXPECT_TRUE(shown.contains(Tree().visualItemRect(item))) << item->text(0);
            for (int child = 0; child < item->childCount(); ++child)
                expectShown(item->child(child));
        };
        // The check calls itself for the children, so starting at the channel covers its pages and
        // the zones below them.
        expectShown(FindTreeItem(Tree(), {name}));
    }
    EXPECT_EQ(Platform().GetChannels().size(), 4);
    // The outline counts as a zone, so the three are the outline and the two general ones.
    EXPECT_EQ(Channel(3).GetAllZones().size(), 3);

    // Going back to the first channel opens it below itself.
    QTreeWidgetItem* first = FindTreeItem(Tree(), {"箱1"});
    // Noted before the selection, because opening the item adds rows below it and could make the
    // tree scroll.
    const QRect firstPlace = Tree().visualItemRect(first);
    Select({"箱1"});
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(Tree().visualItemRect(first), firstPlace);
    EXPECT_EQ(Tree().visualItemRect(channels), place);
}

// Here the division is not dragged, so the tree keeps its smaller share of the page. Less is asked
// than of the enlarged tree: only the channel list and the current item must be in view, not the
// whole channel.
TEST_F(PlatformPage, TheChannelListAndTheChosenPageStayInViewAtTheFirstDivision) {
    Widget->resize(1366, 620);
    NewPlatform("四箱");
    const QRect shown = Tree().viewport()->rect();
    // Run after every single step, since a row scrolled out by one zone could be brought back by
    // the next.
    const auto expectInView = [&](const QString& when) {
        EXPECT_TRUE(shown.contains(Tree().visualItemRect(FindTreeItem(Tree(), {"视频通道"})))) << when;
        EXPECT_TRUE(shown.contains(Tree().visualItemRect(Tree().currentItem()))) << when;
    };
    for (int index = 0; index < 4; ++index) {
        const QString name = QString("箱%1").arg(index + 1);
        const QPoint corner(index % 2 * 320, index / 2 * 240);
        AddChannel(name);
        expectInView(name);
        Select({name, "图元设置"});
        Draw("rectangle", "outline", name + "场地", {corner + QPoint(5, 5), corner + QPoint(315, 235)});
        expectInView(name + "场地");
        Draw("rectangle", "general", name + "左", {corner + QPoint(20, 20), corner + QPoint(150, 120)});
        expectInView(name + "左");
        Draw("rectangle", "general", name + "右", {corner + QPoint(170, 20), corner + QPoint(300, 120)});
        expectInView(name + "右");
    }
}

TEST_F(PlatformPage, EveryRowOfTheKeyTableIsInViewOrReachedByAScrollBarThatShows) {
    NewPlatform("旷场");
    AddChannel("左");
    // The first division, the settings squeezed by the tree, and the left column at its narrowest.
    const std::pair<const char*, QPoint> drags[] = {
        {"treeSplitter", {}}, {"treeSplitter", {0, 2000}}, {"columnSplitter", {-2000, 0}}};
    // The page is not rebuilt between rounds, so the drags add up: the left column is narrowed
    // while the tree still takes all the height it can get.
    for (const auto& [splitter, drag] : drags) {
        const QString when = QString("%1 by %2,%3").arg(splitter).arg(drag.x()).arg(drag.y());
        DragDivision(Find<QSplitter>(*Widget, splitter), drag);
        Select({"左", "行为记录"});
        QApplication::processEvents();  // The layouts that the new panel asks for.
        const auto& area = Find<QScrollArea>(*Widget, "panelArea");
        const auto& keys = Find<QTableView>(*Widget, "keyList");
        // The part of the area that shows, in the area's own coordinates. The cells are mapped
        // into the same coordinates below, which makes the two comparable.
        const QRect areaShown(area.viewport()->mapTo(&area, QPoint()), area.viewport()->size());
        QStringList hidden;
        for (int row = 0; row < keys.model()->rowCount(); ++row) {
            for (int column = 0; column < keys.model()->columnCount(); ++column) {
                // A cell hidden inside the table would need the table's own scroll bar, which the area can cut off.
                const QRect cell = keys.visualRect(keys.model()->index(row, column));
                const QRect shown(keys.viewport()->mapTo(&area, cell.topLeft()), cell.size());
                // A cell passes only if the table itself shows it and, besides that, it lies in
                // the visible part of the area or the area's scroll bar is there to reach it.
                if (!keys.viewport()->rect().contains(cell) ||
                    !(areaShown.contains(shown) || area.verticalScrollBar()->isVisible()))
                    hidden << QString("%1,%2").arg(row).arg(column);
            }
        }
        EXPECT_THAT(hidden, IsEmpty()) << when;
        // Where the table fits across, the panel does too, and no text runs off the area's right edge.
        if (area.viewport()->width() >= keys.minimumWidth()) {
            EXPECT_EQ(area.widget()->width(), area.viewport()->width()) << when;
        }
        // The scroll bar has to reach the panel's last pixel: a panel 500 high in a viewport of
        // 300 needs a maximum of at least 200.
        EXPECT_GE(area.verticalScrollBar()->maximum() + area.viewport()->height(), area.widget()->height()) << when;
    }
}

TEST_F(PlatformPage, DesignsTwoChannelsAndLoadsThemAsSaved) {
    NewPlatform("双箱");
    // Both channels get the same shapes, shifted by x, under the same zone names. The key rows
    // differ, so that each channel adds a key of its own to the platform's list.
    for (const auto& [name, x, keyRow] : {std::tuple{"左", 20, 0}, {"右", 330, 1}}) {
        AddChannel(name);
        Select({name, "图元设置"});
        Draw("rectangle", "outline", "场地", {{x, 60}, {x + 280, 420}});
        Press("split2Button", {PressButton("okButton")});
        Draw("ellipse", "interest", "圆柱", {{x + 20, 80}, {x + 80, 140}});
        Draw("polygon", "priority", "角落", {{x + 150, 300}, {x + 250, 310}, {x + 200, 400}});
        Select({name, "标尺设置"});
        DragInVideo({{x + 50, 40}, {x + 280, 40}});
        Enter("lengthEdit", "560");
        Select({name, "行为记录"});
        auto& keys = Find<QTableView>(*Widget, "keyList");
        ClickCellCheckBox(keys, keyRow, 0);
        EditCell(keys, keyRow, 2, "理毛");
    }
    UseMenu({"触发选项"}, "添加事件与动作", {PressButton("okButton")});
    Press("savePlatformButton");
    EXPECT_THAT(Notices.Take(), ElementsAre("是否保存平台:双箱?", "平台保存成功"));

    // Both channels hold these names, and the list gives each one once. The outline 场地 and the
    // interest zone 圆柱 are not part of it.
    EXPECT_THAT(Platform().GetZoneNames(), ElementsAre("角落", "LeftTop", "RightTop", "LeftBottom", "RightBottom"));
    // The right channel has x = 330, so the ellipse drawn from x + 20 to x + 80 runs from 350 to
    // 410. In the same way the polygon's first point at x + 150 becomes 480.
    EXPECT_EQ(Describe(*Channel(1).FindZone("圆柱")), "圆柱 5/1 350,80 410,140");
    EXPECT_EQ(Describe(*Channel(1).FindZone("角落")), "角落 4/2 480,300 580,310 530,400");
    // The entered length of 560 over the outline's width of 280 pixels makes 2. The drag in the
    // video spans only 230 pixels and does not set the scale by itself.
    EXPECT_FLOAT_EQ(Channel(1).GetScale(), 2);
    EXPECT_THAT(Platform().GetManualEventKeys(), ElementsAre('A', 'B'));
    EXPECT_EQ(Platform().Trigger, (CEventOption{"事件1", "圆柱", 3}));

    const QStringList designed = Describe(Platform());
    // Another platform takes the place of the first, so the comparison after loading is with what
    // was read back and not with the object that was designed.
    NewPlatform("别的");
    Notices.Answers = {Answer::No};
    LoadPlatform("双箱");
    EXPECT_EQ(Describe(Platform()), designed);
    EXPECT_THAT(ChildTexts(FindTreeItem(Tree(), {"右"})), ElementsAre("图元设置", "标尺设置", "跟踪参数", "行为记录"));
    // Seven zones: the outline, its four cells, the ellipse and the polygon.
    EXPECT_EQ(FindTreeItem(Tree(), {"右", "图元设置"})->childCount(), 7);
    EXPECT_TRUE(FindTreeItem(Tree(), {"触发选项", "事件1"}));
}

TEST_F(PlatformPage, EveryEditIsMarkedAndReachesTheNextSave) {
    LoadArena([](CPlatform& platform) { SplitOutline(*platform.GetChannelAt(0), 2); });
    // These helpers return the edit as a closure that runs later. They capture by copy, because
    // the helper's own parameters are gone by then and a reference to them would dangle.
    const auto click = [&](const char* button) { return [=, this] { Press(button); }; };
    const auto enter = [&](const char* field, const char* text) { return [=, this] { Enter(field, text); }; };
    const auto drag = [&](QPoint from, QPoint to) { return [=, this] { DragInVideo({from, to}); }; };
    const auto slide = [&](const char* slider) {
        return [=, this] { QTest::keyClick(&Find(*Widget, slider), Qt::Key_Right); };
    };
    // The order matters, as all edits work on one platform: 食槽 is drawn, then moved, then deleted,
    // and 事件1 exists only between its adding and its deletion. Each value must differ from the one
    // in place, or the platform would not change and the round would fail.
    const std::pair<QString, std::function<void()>> edits[] = {
        {"识别算法", click("threePointRadio")},
        {"识别算法", click("nonUniformRadio")},
        {"识别算法", [&] { Enter("maxHeightEdit", "90"), Press("applySizeButton"); }},
        {"跟踪参数", click("captureButton")},
        {"跟踪参数", slide("lowSlider")},
        {"跟踪参数", slide("highSlider")},
        {"状态阈值", enter("speedEdit", "40")},
        {"状态阈值", enter("overlapEdit", "57")},
        {"测试参数", enter("startDelayEdit", "5")},
        {"测试参数", enter("endDelayEdit", "300")},
        {"标尺设置", enter("lengthEdit", "450")},
        {"标尺设置", drag({30, 25}, {60, 45})},
        {"场地", drag({100, 100}, {130, 110})},
        {"场地", drag({370, 430}, {400, 450})},
        {"图元设置",
         [&] {
             Draw("ellipse", "hidden", "食槽", {{100, 100}, {150, 150}});
         }},
        {"食槽", drag({125, 125}, {140, 140})},
        {"食槽", click("deleteZoneButton")},
        {"行为记录", [&] { ClickCellCheckBox(Find<QTableView>(*Widget, "keyList"), 2, 0); }},
        {"动物属性", [&] { UseMenu({"动物属性"}, "添加动物属性项", {EnterName("体重")}); }},
        {"动物属性", [&] { UseMenu({"体重"}, "删除动物属性项"); }},
        {"触发选项", [&] { UseMenu({"触发选项"}, "添加事件与动作", {PressButton("okButton")}); }},
        {"事件1", enter("secondsEdit", "7")},
        {"触发选项", [&] { UseMenu({"事件1"}, "删除事件与动作"); }},
    };
    for (const auto& [page, edit] : edits) {
        SCOPED_TRACE(page);
        const QStringList before = Describe(Platform());
        // Cleared before the page is chosen, so that the next check proves that choosing a page
        // marks nothing by itself.
        Work->ExperimentModifiedFlags = {};
        Select({page});
        EXPECT_FALSE(Work->HasPlatformChanges());
        edit();
        EXPECT_NE(Describe(Platform()), before);
        EXPECT_TRUE(Work->ExperimentModifiedFlags.testFlag(ExperimentChange::Platform));
        ASSERT_TRUE(Work->StorePlatform());
        // Read afresh from the store, so an edit that reached memory but is left out of the saved
        // file fails here.
        EXPECT_EQ(Describe(*Work->PlatformStore.LoadPlatform("旷场")), Describe(Platform()));
    }
}

TEST_F(PlatformPage, KeepsABackgroundThatWasTakenBeforeASaveInTheOtherMode) {
    LoadArena([](CPlatform& platform) { platform.Arithmetic = BQ_TARGET_COLOR::NonUniform; });
    Select({"跟踪参数"});
    Press("captureButton");
    // The first round saves in uniform mode, where the picture is not in use, and the second saves
    // after the return. A picture dropped by the first save would be missing from the second.
    for (const char* mode : {"uniformRadio", "nonUniformRadio"}) {
        Select({"识别算法"});
        Press(mode);
        Press("savePlatformButton");
    }
    // Three bytes for each pixel of 640 by 480, which is 921600.
    EXPECT_EQ(Work->PlatformStore.LoadPlatform("旷场")->GetChannelAt(0)->GetBackgroundPicture().size(), 640 * 480 * 3);
}

TEST_F(PlatformPage, AZoneLandsOnTheSameVideoPixelsAtEveryDisplaySize) {
    LoadArena();
    for (const auto& [page, displayWidth] :
         {std::pair{QSize(1360, 620), 640}, {{1900, 930}, 1120}, {{900, 500}, 480}}) {
        Widget->resize(page);
        // The display takes its new width through the event loop, so a zone drawn at once could
        // still be placed by the old scale.
        ASSERT_TRUE(QTest::qWaitFor([&, width = displayWidth] { return Display().width() == width; }));
        Select({"图元设置"});
        const QString name = QString::number(displayWidth);
        Draw("rectangle", "general", name, {{100, 120}, {260, 300}});
        // Draw is given video pixels. At a width of 1120 one of the 640 video pixels covers 1.75
        // display pixels, at 480 only 0.75, so a rounding slip on the way there or back would show
        // as a shifted corner.
        EXPECT_EQ(Describe(*Channel().FindZone(name)), name + " 1/0 100,120 260,300");
    }
}

TEST_F(PlatformPage, OffersOnlyTheSplitsThatTheOutlineAllows) {
    NewPlatform("迷宫");
    AddChannel("通道");
    EXPECT_FALSE(Find(*Widget, "rectangleButton").isVisible());
    Select({"图元设置"});
    // Looked up at each call, because the buttons change with every zone that is drawn or deleted.
    const auto splits = [&] { return std::pair(IsEnabled("split2Button"), IsEnabled("split5Button")); };
    const std::tuple<const char*, bool, bool> outlines[] = {
        {"rectangle", true, true}, {"ellipse", true, false}, {"polygon", false, false}};
    for (const auto& [shape, quarters, finer] : outlines) {
        SCOPED_TRACE(shape);
        EXPECT_EQ(splits(), std::pair(false, false));
        EXPECT_FALSE(IsEnabled("deleteZoneButton"));
        Draw(shape, "outline", "场地", {{50, 10}, {400, 40}, {300, 400}});
        // The outline's top is at 10 for each of the three shapes, and the ruler line comes to lie
        // at 30, within the picture.
        EXPECT_EQ(Channel().GetRuler()->LineY, 30);
        // Any further zone blocks the splitting, even of a rectangle. Deleting it must bring back
        // just the splits that the shape allows.
        Draw("rectangle", "general", "中央", {{200, 100}, {250, 150}});
        EXPECT_EQ(splits(), std::pair(false, false));
        Press("deleteZoneButton");
        EXPECT_EQ(splits(), std::pair(quarters, finer));
        // The outline has to go as well, since the next round begins by checking that no split is
        // offered without one.
        Select({"场地"});
        Press("deleteZoneButton");
    }
}

TEST_F(PlatformPage, CellsTakeNoOtherZonesNameAndAreNotDeletedSingly) {
    LoadArena();
    Select({"图元设置"});
    // The first four names are refused with one notice each, in this order, and leave the dialog
    // open for the next try. The fifth is accepted and ends the dialog.
    Press("split3Button", {[&](QWidget& dialog) {
              for (const QString& name :
                   {QString("场地"), QString("Zone1"), QString(26, u'区'), QString(), QString("zone1")}) {
                  TypeOver(dialog, "cell5Edit", name);
                  Click(dialog, "okButton");
              }
          }});
    EXPECT_THAT(Notices.Take(), ElementsAre("不能为两个图元取同样的名字!", "各区域命名不能重复",
                                            "名称过长:最多51个英文字符或25个汉字", "请为每个子区域命名"));
    Select({"zone1"});
    Press("deleteZoneButton");
    EXPECT_THAT(Notices.Take(), Contains("该区域为分割子区域,不能删除"));
    // The name typed for the fifth cell stands at index 4, and it is still there after the refused
    // deletion.
    EXPECT_EQ(Platform().GetZoneNames().indexOf("zone1"), 4);
}

TEST_F(PlatformPage, ASecondStartZoneReplacesTheFirstEverywhere) {
    LoadArena();
    Select({"图元设置"});
    Draw("rectangle", "start", "起点", {{50, 70}, {90, 110}});
    Draw("rectangle", "end", "终点", {{150, 70}, {190, 110}});
    Draw("ellipse", "start", "新起点", {{250, 70}, {290, 110}});
    // The old start zone must be gone from three places: the tree, the display and the channel.
    // The new one has another name and shape, so it is the attribute that makes it a replacement.
    EXPECT_THAT(ChildTexts(FindTreeItem(Tree(), {"图元设置"})), ElementsAre("场地", "终点", "新起点"));
    EXPECT_FALSE(Display().FindZone("左", "起点"));
    EXPECT_EQ(Channel().GetStartZone()->GetName(), "新起点");
}

TEST_F(PlatformPage, DeletionsAnnounceTheNamesThatWent) {
    LoadArena([](CPlatform& platform) {
        platform.GetChannelAt(0)->AddZone(RectZone("中央", ZoneAttribute::General, 100, 100, 200, 200));
        platform.GetChannelAt(0)->AddZone(RectZone("积木", ZoneAttribute::Interest, 60, 70, 90, 90));
        AddArena(platform, "右", 350, 60, 620, 420);
    });
    Select({"中央"});
    Press("deleteZoneButton");
    // The exchange empties the list as it reads it, so each check sees only what was announced
    // since the one before. A general zone touches the zone names alone.
    EXPECT_THAT(std::exchange(Announced, {}), ElementsAre(IndexNames::Zones));

    Select({"左", "图元设置", "场地"});
    Press("deleteZoneButton");
    // Deleting the outline takes 积木 with it, an interest zone, so both lists of names must be
    // announced. The ruler page goes from the tree too.
    EXPECT_THAT(std::exchange(Announced, {}), testing::IsSupersetOf({IndexNames::Zones, IndexNames::InterestZones}));
    EXPECT_THAT(ChildTexts(FindTreeItem(Tree(), {"左"})), ElementsAre("图元设置", "跟踪参数", "行为记录"));
    EXPECT_THAT(ChildTexts(FindTreeItem(Tree(), {"左", "图元设置"})), IsEmpty());

    // The right click, not the selection, says which channel goes.
    UseMenu({"右"}, "删除通道");
    EXPECT_THAT(Announced, ElementsAre(IndexNames::All));
    EXPECT_THAT(ChildTexts(FindTreeItem(Tree(), {"视频通道"})), ElementsAre("左"));
    EXPECT_FALSE(Display().FindZone("右", "场地"));
    // No save button is pressed in this test, so deleting a channel must reach the stored platform
    // by itself.
    EXPECT_EQ(Work->PlatformStore.LoadPlatform("旷场")->GetChannelCount(), 1);
}

TEST_F(PlatformPage, OnlyNumbersOfTheirRangeReachThePlatform) {
    // The float lies just below 0.53, so cutting the percentage instead of rounding it could show
    // 52 where 53 is expected.
    LoadArena([](CPlatform& platform) { platform.OverlappingAreaRate = 0.53f; });
    const QStringList before = Describe(Platform());
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"状态阈值", "overlapEdit", "120", "53"},   {"状态阈值", "speedEdit", "快", "25"},
        {"状态阈值", "speedEdit", "nan", "25"},     {"测试参数", "endDelayEdit", "-5", "600"},
        {"测试参数", "startDelayEdit", "1.5", "0"}, {"标尺设置", "lengthEdit", "0", "200"},
        {"标尺设置", "lengthEdit", "", "200"}};
    // Each case holds the page, the field, the refused text and what the field must show
    // afterwards, which is the platform's own value again. One notice per case also rules out a
    // second message for the same input.
    for (const auto& [page, field, text, shown] : cases) {
        SCOPED_TRACE(text);
        Select({page});
        Enter(field, text);
        EXPECT_EQ(Notices.Take().size(), 1);
        EXPECT_EQ(Find<QLineEdit>(*Widget, field).text(), shown);
    }
    Select({"识别算法"});
    Enter("minWidthEdit", "500");
    Press("applySizeButton");
    Select({"行为记录"});
    EditCell(Find<QTableView>(*Widget, "keyList"), 0, 2, QString(50, 'x'));
    EXPECT_EQ(Notices.Take().size(), 2);
    EXPECT_EQ(Channel().EventKeys, CEventKeySet());
    // Compares the whole platform, so a refused number that landed in some other value would be
    // found as well.
    EXPECT_EQ(Describe(Platform()), before);

    Select({"状态阈值"});
    Enter("speedEdit", "12.5");
    // A fraction is accepted but cut to a whole number, and the field is rewritten so that it
    // shows what is really stored.
    EXPECT_EQ(Platform().MobilityThreshold, 12);
    EXPECT_EQ(Find<QLineEdit>(*Widget, "speedEdit").text(), "12");
}

TEST_F(PlatformPage, AddsAndDeletesTimeSegmentsAndRefusesRepeatedNames) {
    LoadArena();
    int changes = 0;
    QObject::connect(Widget.get(), &CExprPlatform::WM_TIME_SEGMENTS_CHANGED, [&] { ++changes; });
    UseMenu({"数据分析"}, "添加时间分段", {[](QWidget& dialog) {
                // The start of -30 is refused and the dialog stays open, so 30 goes into the same
                // dialog and makes the only segment.
                for (const char* start : {"-30", "30"}) {
                    TypeOver(dialog, "startEdit", start);
                    Click(dialog, "okButton");
                }
            }});
    ASSERT_EQ(Platform().GetTimeSegments().size(), 1);
    EXPECT_EQ(Platform().GetTimeSegments()[0].Start, 30);
    EXPECT_EQ(Platform().GetTimeSegments()[0].End, 90);
    // Drops the notice about the negative start, so that the list checked below holds only the
    // four refusals.
    Notices.Take();

    UseMenu({"数据分析"}, "添加时间分段", {PressButton("okButton")});
    AddChannel("左");
    // The first round adds the field and the second is the refused repeat.
    for (int time = 0; time < 2; ++time)
        UseMenu({"动物属性"}, "添加动物属性项", {EnterName("体重")});
    UseMenu({"触发选项"}, "添加事件与动作", {PressButton("okButton")});
    // No step for a dialog is passed, since the second trigger is refused before one opens.
    UseMenu({"触发选项"}, "添加事件与动作");
    EXPECT_THAT(Notices.Take(),
                ElementsAre("不能为两个时间分段项取相同的名字", "通道名不能重复!", "不能为两个动物属性项取相同的名字",
                            "该平台下已存在一个触发器,不能重复添加"));

    QStringList entries;
    RunModal([&] { RightClickTreeItem(Tree(), {"segment"}); }, {ReadEnabledMenuItems(entries)});
    EXPECT_THAT(entries, ElementsAre("删除时间分段"));
    UseMenu({"segment"}, "删除时间分段");
    EXPECT_THAT(Platform().GetTimeSegments(), IsEmpty());
    // One change for the segment added and one for its deletion. The refused start and the refused
    // name must not signal.
    EXPECT_EQ(changes, 2);
}

TEST_F(PlatformPage, NoNameOfTheDesignReadsLikeAnotherOfItsList) {
    LoadArena([](CPlatform& platform) {
        CPlatformChannel& channel = *platform.GetChannelAt(0);
        // Fills the lists with the same names. The index moves on only in the last statement, so
        // the name at index 2 gets a zone from x 70 to 110 and the key C.
        for (int index = 0; const QString& name : kListedNames) {
            channel.AddZone(RectZone(name, ZoneAttribute::General, 50 + 10 * index, 70, 90 + 10 * index, 110));
            platform.AddField({name, FieldType::Text});
            AddArena(platform, name, 350, 60, 620, 420)
                .EventKeys.Set(false, static_cast<char>('A' + index++), name, {});
        }
    });
    for (const QString& name : kListedNames)
        UseMenu({"数据分析"}, "添加时间分段", {EnterName(name)});
    // The listed names must not clash among themselves, or the refusals counted below would prove
    // nothing.
    ASSERT_THAT(Notices.Take(), IsEmpty());

    const auto typeName = [](const QString& name, const QString& attribute = {}) -> ModalStep {
        // Runs once the dialog is up, after typeName has returned, hence the copies. A refused
        // name leaves the dialog open, and it must then be cancelled or the modal call would not
        // return.
        return [=](QWidget& dialog) {
            if (!attribute.isEmpty())
                Click(dialog, attribute + "Radio");
            PasteOver(Find(dialog, "nameEdit"), name);
            Click(dialog, "okButton");
            if (dialog.isVisible())
                Click(dialog, "cancelButton");
        };
    };
    // Each path tries to add one name to its list and returns the list's size afterwards, so an
    // accepted name shows as one more and a refused one as no change.
    const std::pair<const char*, std::function<int(const QString&)>> paths[] = {
        {"channel",
         [&](const QString& name) {
             UseMenu({"视频通道"}, "添加通道", {typeName(name)});
             return Platform().GetChannelCount();
         }},
        {"field",
         [&](const QString& name) {
             UseMenu({"动物属性"}, "添加动物属性项", {typeName(name)});
             return Platform().GetFieldCount();
         }},
        {"time segment",
         [&](const QString& name) {
             UseMenu({"数据分析"}, "添加时间分段", {typeName(name)});
             return static_cast<int>(Platform().GetTimeSegments().size());
         }},
        {"zone", [&](const QString& name) {
             Select({"左", "图元设置"});
             Press("rectangleButton", {[](QWidget& dialog) { dynamic_cast<QColorDialog&>(dialog).accept(); }});
             RunModal([&] { DragInVideo({{150, 150}, {200, 200}}); }, {typeName(name, "general")});
             return static_cast<int>(Channel().GetAllZones().size());
         }}};
    // Accepted names stay in the list, so each later name is tried against them too and not only
    // against the listed ones.
    for (const auto& [path, add] : paths)
        for (int row = 0; const auto& [name, stands] : kTypedNames) {
            // A name of its own first, which shows that the path takes names.
            const int before = add(QString("再来%1").arg(row++));
            ASSERT_THAT(Notices.Take(), IsEmpty()) << path;
            EXPECT_EQ(add(name), before + (stands ? 1 : 0)) << path << ": " << name;
            EXPECT_EQ(Notices.Take().size(), stands ? 0 : 1) << path << ": " << name;
        }

    // A key may take another channel's key's very name, with which both count as one behaviour.
    Select({"左", "行为记录"});
    auto& keys = Find<QTableView>(*Widget, "keyList");
    for (const auto& [name, stands] : kTypedNames) {
        // A name that is refused elsewhere can still stand here, provided that its normal form is
        // exactly a listed name. One that merely looks like a listed name stays refused.
        const bool standsHere = stands || kListedNames.contains(NormalName(name));
        // Puts a known name back first, so that a refusal can be told by 理毛 still being there and
        // not by what an earlier round left.
        EditCell(keys, 0, 2, "理毛");
        EditCell(keys, 0, 2, name);
        EXPECT_EQ(Channel().EventKeys.Get('A').Name, standsHere ? NormalName(name) : "理毛") << name;
        EXPECT_EQ(Notices.Take().size(), standsHere ? 0 : 1) << name;
    }
}
