#include "controls/dialogs/message_box_sink.h"

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/modal_driver.h"

namespace {

ModalStep Read(const QString& caption, const QString& text, const QString& button = "okButton") {
    return [=](QWidget& window) {
        const auto& box = dynamic_cast<QMessageBox&>(window);
        EXPECT_EQ(box.windowTitle(), caption);
        EXPECT_EQ(box.text(), text);
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        Click(box, button);
    };
}

/// Fails unless every character of the box's text can be seen: the label wraps a text that one line cannot hold and
/// is as tall as the wrapped text needs, and the label lies inside the box, which lies inside the screen.
void ExpectWholeText(const QMessageBox& box) {
    const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    ASSERT_TRUE(label);
    const QRect area = label->contentsRect();
    const QFontMetrics metrics(label->font());
    EXPECT_TRUE(label->wordWrap() || metrics.horizontalAdvance(box.text()) <= area.width());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    const QRect needed = metrics.boundingRect(area, Qt::TextWordWrap, box.text());
    EXPECT_LE(needed.width(), area.width());
    EXPECT_LE(needed.height(), area.height());
    EXPECT_TRUE(box.rect().contains(QRect(label->mapTo(&box, QPoint()), label->size())));
    EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry()));
}

ModalStep ReadWhole(const QString& button) {
    return [=](QWidget& window) {
        ExpectWholeText(dynamic_cast<QMessageBox&>(window));
        Click(window, button);
    };
}

TEST(MessageBoxSink, ShowsEveryCharacterOfALongText) {
    MessageBoxSink sink;
    Notify(
        "提示:上次试验由于未知原因未正确保存,临时文件temp.ravenfold中保存了该试验信息,您可以加载它以继续上次未完成的试验");
    // A folder deep in the laboratory's share, with a long name that has no place to break.
    const QString top = "/media/lab/行为学实验室/2026/";
    const QString user = "/Database/小王";
    const QString folder =
        top + QString("OpenFieldAndWaterMazeStudies").repeated(4).left(120 - top.size() - user.size()) + user;
    ASSERT_EQ(folder.size(), 120);
    Notify("表格导出失败,无法写入文件:" + folder + "/Sheet1.xls");
    RunModal([&] { sink.WaitUntilRead(); }, {ReadWhole("okButton"), ReadWhole("okButton")});

    RunModal(
        [&] { Ask(QString("注销用户,目录%1将被删除,请提前做好备份工作,确认是否立即删除?").arg(folder), "注销用户"); },
        {ReadWhole("noButton")});

    // A file name made of words and underscores has no place to break at all.
    const QString path = "D:" + QString("OpenField_WaterMaze_Day3_Mouse12_").repeated(8).left(244) + ".avi";
    ASSERT_EQ(path.size(), 250);
    const QString text = "录像文件不存在:" + path;
    Notify(text);
    RunModal([&] { sink.WaitUntilRead(); }, {[&](QWidget& window) {
                 auto& box = dynamic_cast<QMessageBox&>(window);
                 EXPECT_EQ(box.text().remove(QChar(0x200B)), text);
                 ExpectWholeText(box);
                 // What the operator copies from the box is the path itself.
                 auto* label = box.findChild<QLabel*>("qt_msgbox_label");
                 label->setSelection(0, int(label->text().size()));
                 QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                 EXPECT_EQ(QApplication::clipboard()->text(), text);
                 Click(box, "okButton");
             }});
}

TEST(MessageBoxSink, LeavesAShortNoticeRoomForItsCaption) {
    MessageBoxSink sink;
    const QString caption = "表格导出成功";
    Notify("完成", caption, NoticeIcon::Information);
    RunModal([&] { sink.WaitUntilRead(); }, {[&](QWidget& box) {
                 ExpectWholeText(dynamic_cast<QMessageBox&>(box));
                 // A title bar also holds the window's icon and its buttons.
                 constexpr int kTitleBarParts = 100;
                 EXPECT_GE(box.width(), QFontMetrics(box.font()).horizontalAdvance(caption) + kTitleBarParts);
                 Click(box, "okButton");
             }});
}

TEST(MessageBoxSink, ShowsNoticesLaterInOrderAndEachOnce) {
    MessageBoxSink sink;
    Notify("<b>一</b>");
    Notify("二", "提示");
    Notify("<b>一</b>");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    RunModal([&] { sink.WaitUntilRead(); }, {Read("Ravenfold", "<b>一</b>"), Read("提示", "二")});

    Notify("二", "提示");
    RunModal([&] { sink.WaitUntilRead(); }, {PressEscape()});
}

TEST(MessageBoxSink, AQuestionWaitsForEarlierNoticesAndHoldsBackLaterOnes) {
    MessageBoxSink sink;
    Notify("保存失败");
    const ModalStep answerAfterANotice = [](QWidget& box) {
        Notify("摄像机断开");
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), &box);
        Read("关闭", "退出?", "yesButton")(box);
    };
    RunModal([] { EXPECT_TRUE(Ask("退出?", "关闭")); },
             {Read("Ravenfold", "保存失败"), answerAfterANotice, Read("Ravenfold", "摄像机断开")});

    RunModal([] { EXPECT_FALSE(Ask("退出?", "关闭")); }, {PressButton("noButton")});
}

TEST(MessageBoxSink, EscapeNeverAnswersAQuestionAndCloseAnswersOnlyNo) {
    MessageBoxSink sink;
    const ModalStep escape = [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    const ModalStep close = [](QWidget& box) { box.close(); };
    struct Case {
        const char* gesture;
        ModalStep step;
        bool mayCallOff;
    };
    for (const auto& [gesture, step, mayCallOff] : {Case{"Escape", escape, false}, Case{"close", close, false},
                                                    Case{"Escape", escape, true}, Case{"close", close, true}}) {
        SCOPED_TRACE(std::string(gesture) + (mayCallOff ? ", may call off" : ", must answer"));
        // Every close button does something: a window manager may draw one on any window.
        const bool closes = std::string_view(gesture) == "close";
        Answer answer = Answer::CalledOff;
        RunModal(
            [&] {
                answer = sink.Ask({"是否保存当前实验?", "保存实验", NoticeIcon::Question}, mayCallOff);
            },
            {[&](QWidget& box) {
                step(box);
                QApplication::processEvents();
                if (mayCallOff || closes)
                    return;
                EXPECT_TRUE(box.isVisible());
                Click(box, "yesButton");
            }});
        EXPECT_EQ(answer, mayCallOff ? Answer::CalledOff : closes ? Answer::No : Answer::Yes);
    }
    // A notice is read by closing it any way.
    Notify("保存失败");
    RunModal([&] { sink.WaitUntilRead(); }, {close});
}

// The driver of the other tests: a box that no step expects fails the test, and is closed so that the test goes on.
TEST(MessageBoxSink, AnUnexpectedBoxFailsTheTestAndLetsItEnd) {
    MessageBoxSink sink;
    const auto waitForANotice = [&] {
        Notify("保存失败");
        sink.WaitUntilRead();
    };
    EXPECT_NONFATAL_FAILURE(RunModal(waitForANotice, {}), "Unexpected QMessageBox");
    EXPECT_NONFATAL_FAILURE(waitForANotice(), "Unexpected QMessageBox");
    // A question is closed as Escape would, so that code that asks until it gets an answer ends.
    const auto askUntilNo = [] {
        for (int asked = 0; asked < 3; ++asked)
            if (QMessageBox::question(nullptr, "保存实验", "是否保存?") == QMessageBox::No)
                return true;
        return false;
    };
    bool answered = false;
    EXPECT_NONFATAL_FAILURE(RunModal([&] { answered = askUntilNo(); }, {}), "Unexpected QMessageBox");
    EXPECT_TRUE(answered);
}

TEST(MessageBoxSink, GivesTheKeyboardBackToTheWindowInFrontOfTheBox) {
    MessageBoxSink sink;
    QWidget window;
    ShowWindow(window);
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);
    for (const bool mayCallOff : {false, true}) {
        SCOPED_TRACE(mayCallOff ? "may call off" : "must answer");
        RunModal(
            [&] {
                sink.Ask({"是否刷新指标?", "刷新指标", NoticeIcon::Question}, mayCallOff);
            },
            {PressButton("noButton")});
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window);
    }
    Notify("保存失败");
    RunModal([&] { sink.WaitUntilRead(); }, {PressButton("okButton")});
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window);
}

TEST(MessageBoxSink, ANoticeOutlivesTheDialogBeneathIt) {
    MessageBoxSink sink;
    auto dialog = std::make_unique<QDialog>();
    dialog->setModal(true);
    ShowWindow(*dialog);
    Notify("数据库过大");
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget()->parentWidget(), dialog.get());

    dialog.reset();
    RunModal([&] { sink.WaitUntilRead(); }, {Read("Ravenfold", "数据库过大")});
}

}  // namespace
