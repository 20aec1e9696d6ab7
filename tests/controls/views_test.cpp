/*
 * Exercises the tree, list and grid controls through clicks, keys and cell edits, and checks which
 * of these reach the signals. The common rule is that what the operator does is reported or
 * carried on, while the same change made by code is not. Signal handlers mostly collect into local
 * variables that are compared at the end, so an unwanted extra report fails a test as surely as a
 * missing one. Widgets are shown before they are clicked, because the positions of rows and cells
 * are taken from the laid-out view.
 */
#include <tuple>

#include <QApplication>
#include <QContextMenuEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gmock/gmock.h>

#include "controls/views/grid_ctrl.h"
#include "controls/views/list_box_ex.h"
#include "controls/views/my_list.h"
#include "controls/views/my_tree_ctrl.h"
#include "controls/views/tree_ctrl_x.h"
#include "support/widget_driver.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;

// The stacked widget drops a page when that page is destroyed, so its count tells how many panels
// are still alive.
TEST(MyTreeCtrl, PanelsLiveAsLongAsTheirItems) {
    QStackedWidget area;
    CMyTreeCtrl tree;
    const auto add = [&](const QString& text, QTreeWidgetItem* parent) {
        auto* panel = new CMyModelDialog;
        area.addWidget(panel);
        return tree.InsertItemWithPanel(text, Picture::Channel, panel, parent);
    };
    QTreeWidgetItem* root = add("平台", nullptr);
    QTreeWidgetItem* channel = add("通道", root);
    QTreeWidgetItem* zone = add("区域", add("图元设置", channel));
    EXPECT_EQ(tree.GetItemLevel(root), 0);
    EXPECT_EQ(tree.GetItemLevel(zone), 3);
    EXPECT_EQ(tree.FindChildByText(root, "通道"), channel);
    // Only direct children are searched, and this item lies two levels deeper than a child of the
    // root.
    EXPECT_EQ(tree.FindChildByText(root, "区域"), nullptr);

    // The current item is inside the subtree about to go, so the deletion also has to cope with
    // losing the selection.
    tree.setCurrentItem(zone);
    tree.DeleteItemTree(channel);
    // The channel and the two items below it take their panels along, which leaves only the
    // root's.
    ASSERT_EQ(area.count(), 1);
    EXPECT_EQ(area.widget(0), tree.GetItemPanel(root));
    tree.DeleteAll();
    EXPECT_EQ(area.count(), 0);
}

TEST(TreeCtrlX, ARightClickNamesItsItemAndSelectsNothing) {
    CTreeCtrlX tree;
    // Both leaves have the same text under different parents, so nothing that goes by text alone
    // can tell them apart.
    QTreeWidgetItem* first = tree.AddItem("轨迹", tree.AddItem("甲", nullptr));
    QTreeWidgetItem* second = tree.AddItem("轨迹", tree.AddItem("乙", nullptr));
    QTreeWidgetItem* clicked = nullptr;
    QObject::connect(&tree, &CItemTree::ItemRightClicked, [&](QTreeWidgetItem* item) { clicked = item; });
    ShowWindow(tree);

    ClickTreeItem(tree, {"轨迹"});
    RightClickTreeItem(tree, {"乙", "轨迹"});
    EXPECT_EQ(clicked, second);
    EXPECT_EQ(tree.currentItem(), first);

    tree.SetTrackItemState(second, TrackItemState::UnderTest);
    EXPECT_EQ(tree.GetTrackItemState(second), TrackItemState::UnderTest);
    EXPECT_EQ(tree.GetTrackItemState(first), TrackItemState::Plain) << "the same text, but another item";
}

TEST(TreeCtrlX, TheMenuIsForTheRowUnderThePressAndThePressMovesNoRow) {
    CTreeCtrlX tree;
    for (int row = 0; row < 40; ++row)
        tree.AddItem(QString("通道%1").arg(row), nullptr);
    QTreeWidgetItem* clicked = nullptr;
    QObject::connect(&tree, &CItemTree::ItemRightClicked, [&](QTreeWidgetItem* item) { clicked = item; });
    tree.resize(200, 200);
    ShowWindow(tree);
    // Leaves rows hidden both above and below, so that an unwanted scroll in either direction
    // would show.
    tree.scrollToItem(tree.topLevelItem(20), QAbstractItemView::PositionAtTop);
    const int scrolled = tree.verticalScrollBar()->value();
    const QTreeWidgetItem* current = tree.currentItem();

    // The last row shows only in part: a left press there would scroll it into view.
    QTreeWidgetItem* pressed = tree.itemAt(tree.viewport()->rect().bottomLeft() + QPoint(20, -2));
    ASSERT_TRUE(pressed);
    // One pixel below the row's top edge, since that is the part sure to be visible in a row that
    // is cut off.
    const QPoint point = tree.visualItemRect(pressed).topLeft() + QPoint(20, 1);
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, point);
    EXPECT_EQ(tree.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(tree.currentItem(), current);

    // A row added above, or a scroll, before the menu is asked for.
    tree.insertTopLevelItem(0, new QTreeWidgetItem(QStringList("新通道")));
    // The new row and the scroll put another item under the same point, so the menu must use the
    // item remembered from the press and not look it up again.
    tree.verticalScrollBar()->setValue(scrolled + 3);
    QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, point);
    // The menu request is sent by hand, after the release, with the position of the original
    // press.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree.viewport()->mapToGlobal(point));
    QApplication::sendEvent(tree.viewport(), &event);
    EXPECT_EQ(clicked, pressed) << clicked->text(0).toStdString() << " instead of " << pressed->text(0).toStdString();
}

TEST(TreeCtrlX, OnlyTheOperatorsCheckCarriesDownTheSubtree) {
    CTreeCtrlX tree;
    QTreeWidgetItem* root = tree.AddCheckItem("实验", nullptr, false);
    QTreeWidgetItem* trial = tree.AddCheckItem("轨迹", tree.AddCheckItem("动物", root, false), false);
    ShowWindow(tree);

    ClickTreeCheckBox(tree, {"实验"});
    EXPECT_TRUE(tree.IsChecked(trial));
    // A click on the text only makes the item current, which the space key below relies on.
    ClickTreeItem(tree, {"动物"});
    EXPECT_TRUE(tree.IsChecked(trial));
    QTest::keyClick(&tree, Qt::Key_Space);
    // Unchecking the middle item goes down to its child but not up to the root.
    EXPECT_FALSE(tree.IsChecked(trial));
    EXPECT_TRUE(tree.IsChecked(root));
    // Set by code, so the child keeps its own state.
    trial->parent()->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(tree.IsChecked(trial));
}

TEST(MyList, ReportsTheOperatorsChecksAndEdits) {
    CMyList list({{"选用", 40}, {"键名", 40}, {"事件名称", 80}});
    std::vector<std::pair<int, int>> edits;
    QObject::connect(&list, &CMyList::WM_LIST_CELL_EDITED,
                     [&](int row, int column) { edits.emplace_back(row, column); });
    // The handler is already connected here, so filling the list would add to edits if changes
    // made by code were reported.
    for (const char* key : {"A", "B"})
        list.SetCheck(list.AppendRow({"", key}), false);
    ShowWindow(list);

    ClickCellCheckBox(list, 1, 0);
    // The key column takes no edits, and so nothing is recorded for it.
    EXPECT_FALSE(EditCell(list, 0, 1, "Z"));
    EXPECT_TRUE(EditCell(list, 1, 2, "1x2"));
    EXPECT_TRUE(EditCell(list, 0, 2, "理毛"));

    EXPECT_THAT(edits, ElementsAre(FieldsAre(1, 0), FieldsAre(1, 2), FieldsAre(0, 2)));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ(list.GetItemText(1, 2), "1x2");
    EXPECT_EQ(list.GetItemText(0, 2), "理毛");
}

TEST(MyList, CentresACheckBoxInItsColumnAndTakesClicksOnlyThere) {
    CMyList list({{"选用", 60}, {"键名", 40}});
    for (const char* key : {"A", "B"})
        list.SetCheck(list.AppendRow({"", key}), true);
    ShowWindow(list);
    // Without a current cell, no focus or selection colour can be mistaken for the mark.
    list.setCurrentIndex({});

    // The mark as drawn: what differs from the cell's background, inside its grid lines.
    const QRect cell = list.visualRect(list.model()->index(1, 0));
    // The right and bottom pixels are left out because the grid lines run there.
    const QImage picture = list.viewport()->grab(cell.adjusted(0, 0, -1, -1)).toImage();
    const QRgb background = picture.pixel(1, 1);
    QRect mark;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background)
                mark |= QRect(x, y, 1, 1);
    ASSERT_FALSE(mark.isEmpty());
    EXPECT_NEAR(mark.center().x(), picture.width() / 2, 1);

    // Four pixels from the left edge is inside the cell but well away from a mark centred in 60
    // pixels, so the check has to stay.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {cell.left() + 4, cell.center().y()});
    EXPECT_TRUE(list.GetCheck(1));
    ClickCellCheckBox(list, 1, 0);
    EXPECT_FALSE(list.GetCheck(1));
}

TEST(ListBoxEx, TheSelectionFollowsTheArrowKeys) {
    CListBoxEx list;
    list.AddItem("甲", Picture::User);
    list.AddItem("乙", Picture::User);
    EXPECT_EQ(list.GetCurSel(), -1);
    list.SetCurSel(0);
    ShowWindow(list);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.GetItemText(list.GetCurSel()), "乙");
}

TEST(GridCtrl, ReportsOnlyEditsThatTheOperatorMayMake) {
    CGridCtrl grid;
    std::vector<std::tuple<int, int, QString>> edits;
    // The signal passes the column first, while the grid's own methods take the row first. Edits
    // below therefore read column, row, text.
    QObject::connect(&grid, &CGridCtrl::WM_CELL_EDITED, [&](int column, int row, const QString& text) {
        edits.emplace_back(column, row, text);
        if (text == "重名")
            grid.SetCellText(row, column, "对照组");
    });
    grid.SetRowCount(3);
    grid.SetColumnCount(2);
    grid.SetCellReadOnly(0, 0);
    grid.SetCellDigitsOnly(2, 1);
    ShowWindow(grid);

    EXPECT_FALSE(EditCell(grid, 1, 0, "太早"));
    grid.SetEditable(true);
    EXPECT_FALSE(EditCell(grid, 0, 0, "表头"));
    // The minus sign, the point and the letter are dropped, which leaves "35".
    EditCell(grid, 2, 1, "-3.5只");
    EditCell(grid, 1, 0, "重名");
    EXPECT_EQ(grid.GetCellText(1, 0), "对照组");
    // The cell already holds this text, so nothing is reported.
    EditCell(grid, 1, 0, "对照组");
    EditCell(grid, 1, 0, "");
    EXPECT_THAT(edits, ElementsAre(FieldsAre(1, 2, "35"), FieldsAre(0, 1, "重名"), FieldsAre(0, 1, "")));
}

TEST(GridCtrl, KeepsNothingOfCellsThatWereReplacedOrRemoved) {
    CGridCtrl grid;
    grid.SetRowCount(1);
    grid.SetColumnCount(3);
    grid.SetCellText(0, 0, "序号");
    grid.ReplaceRows(1, {{"1", "a", "x"}, {"2", "b", "y"}});
    // One row after two: the first is overwritten, and the second stays in the grid but loses its
    // texts.
    grid.ReplaceRows(1, {{"3", "c", "z"}});
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetCellText(0, 0) + grid.GetCellText(1, 2) + grid.GetCellText(2, 0), "序号z");

    grid.SetEditable(true);
    grid.SetCellReadOnly(1, 2);
    // Removing the column must also forget that its cell was read-only, or the edit after it is
    // added again would fail.
    grid.SetColumnCount(2);
    grid.SetColumnCount(3);
    EXPECT_EQ(grid.GetCellText(1, 2), "");
    ShowWindow(grid);
    EXPECT_TRUE(EditCell(grid, 1, 2, "新"));

    // Noted before the width is changed, to have something to compare with after Clear.
    const int usualWidth = grid.columnWidth(1);
    grid.setColumnWidth(1, 33);
    grid.MergeCells(0, 0, 0, 2);
    grid.Clear();
    grid.SetRowCount(2);
    grid.SetColumnCount(3);
    EXPECT_EQ(grid.columnSpan(0, 0), 1);
    EXPECT_EQ(grid.columnWidth(1), usualWidth);
    EXPECT_EQ(grid.GetCellText(0, 0), "");
}

}  // namespace
