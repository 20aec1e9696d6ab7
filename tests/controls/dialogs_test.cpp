/*
 * Tests the dialog base classes together with the drivers that other tests rely on. A RunModal
 * step runs while the blocking call is still open and has to bring its window to a close. The last
 * test therefore checks that a wrong list of steps ends in a reported failure and not in a hang.
 */
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "controls/dialogs/input_dialog.h"
#include "controls/dialogs/my_model_dialog.h"
#include "support/modal_driver.h"

namespace {

// A small input dialog whose check passes as soon as its one field holds text.
class NameDialog : public CInputDialog {
public:
    NameDialog() : CInputDialog("命名", Picture::Platform, nullptr) {
        Name->setObjectName("nameEdit");
        Content()->addWidget(Name);
    }

    QLineEdit* Name = new QLineEdit;

private:
    bool CheckInput() override { return !Name->text().isEmpty(); }
};

TEST(InputDialog, StartsInItsFieldAndStaysOpenUntilTheCheckPasses) {
    NameDialog dialog;
    RunModal([&] { EXPECT_TRUE(dialog.DoModal()); }, {[&](QWidget&) {
                 ShowWindow(dialog);
                 EXPECT_TRUE(dialog.Name->hasFocus());
                 Click(dialog, "okButton");
                 EXPECT_TRUE(dialog.isVisible());
                 // The line break at the end is typed as Return, and it is what accepts the
                 // dialog: the step presses no button after it.
                 TypeOver(dialog, "nameEdit", "旷场 A\n");
             }});
    EXPECT_EQ(dialog.Name->text(), "旷场 A");
    RunModal([&] { EXPECT_FALSE(dialog.DoModal()); }, {PressButton("cancelButton")});
}

TEST(MyModelDialog, EscapeClosesAWindowButNoPanel) {
    QStackedWidget page;
    // Made without a parent, this one starts out as a window and becomes a panel when the page
    // adopts it; the other has its parent from the start. Both must behave alike.
    auto* adopted = new CMyModelDialog;
    page.addWidget(adopted);
    auto* child = new CMyModelDialog(&page);
    ShowWindow(page);
    for (CMyModelDialog* panel : {adopted, child}) {
        auto* field = new QLineEdit(panel);
        // A plain QDialog would hide on Escape, leaving a hole in the page.
        QTest::keyClick(field, Qt::Key_Escape);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(panel->isWindow());
    }
    RunModal([] { CMyModelDialog().exec(); }, {PressEscape()});
}

TEST(ModalDriver, FollowsAMenuIntoAChineseFileDialog) {
    const QTemporaryDir folder;
    QString chosen;
    QMenu menu;
    menu.addAction("删除")->setEnabled(false);
    menu.addAction("保存", [&] { chosen = QFileDialog::getSaveFileName(); });

    // The disabled entry must be missing from this list.
    QStringList entries;
    RunModal([&] { menu.exec({50, 50}); }, {ReadEnabledMenuItems(entries)});
    EXPECT_EQ(entries, QStringList{"保存"});

    // The action opens the file dialog before menu.exec returns, so one RunModal needs a step for
    // each of the two windows.
    RunModal(
        [&] {
            menu.exec({50, 50});
        },
        {ChooseMenuItem("保存"), [&](QWidget& dialog) {
             EXPECT_TRUE(Find<QWidget>(dialog, "fileNameLabel").property("text").toString().startsWith("文件名"));
             ChooseFile(folder.filePath("结果.xls"))(dialog);
         }});
    EXPECT_EQ(chosen, folder.filePath("结果.xls"));
}

TEST(WidgetDriver, ChoosesAListEntryAsTheOperatorDoes) {
    NameDialog dialog;
    auto* box = new QComboBox(&dialog);
    box->setObjectName("sourceCombo");
    box->addItems({"打开摄像机", "打开视频文件"});
    QList<int> activated;
    QObject::connect(box, &QComboBox::activated, [&](int index) { activated << index; });
    // With the name filled in, the check would pass, so a Return that slipped from the list to the
    // dialog would close it and be noticed at the end.
    dialog.Name->setText("旷场");
    ShowWindow(dialog);

    ChooseEntry(dialog, "sourceCombo", "打开视频文件");
    // Choosing the entry that is already current must still send activated, hence two entries of 1
    // below.
    ChooseEntry(dialog, "sourceCombo", "打开视频文件");
    EXPECT_EQ(activated, (QList<int>{1, 1}));
    EXPECT_TRUE(dialog.isVisible());
}

TEST(ModalDriver, FailsInsteadOfHanging) {
    // The name is left empty, so pressing OK fails the check and the dialog stays open, as the
    // second case needs.
    const auto open = [] { NameDialog().DoModal(); };
    EXPECT_NONFATAL_FAILURE(RunModal(open, {}), "Unexpected");
    EXPECT_NONFATAL_FAILURE(RunModal(open, {PressButton("okButton")}), "stayed open");
    EXPECT_NONFATAL_FAILURE(RunModal(open, {PressButton("absent")}), "No such control");
    // Here nothing opens at all, so the step that waits for a window must be reported as unused.
    EXPECT_NONFATAL_FAILURE(RunModal([] {}, {PressEscape()}), "did not appear");
}

}  // namespace
