#include "controls/dialogs/message_box_sink.h"

#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QTest>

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

    for (const ModalStep& refuse : {PressButton("noButton"), PressEscape()})
        RunModal([] { EXPECT_FALSE(Ask("退出?", "关闭")); }, {refuse});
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
