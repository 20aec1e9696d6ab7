/*
 * Fills two information dialogs with the same kind of row, a picture beside a paragraph of fixed
 * width, placed in the content layout that CInputDialog provides.
 */
#include "app/frame/info_dialogs.h"

#include <QCoreApplication>

#include "controls/look/page_parts.h"

namespace {

constexpr int kPictureSide = 48;
constexpr int kTextWidth = 300;

// The labels and the row start without a parent; adding the row to the content layout hands them
// over to the dialog, so nothing is deleted here.
void AddIllustratedText(QVBoxLayout* content, Picture picture, const QString& text) {
    QLabel* illustration = MakeLabel({}, "picture");
    illustration->setPixmap(SharedBitmaps(picture).pixmap(kPictureSide));
    QLabel* paragraph = MakeParagraph(text, "text");
    paragraph->setFixedWidth(kTextWidth);

    auto* row = new QHBoxLayout;
    // A third of the picture's side: 48 / 3 gives a gap of 16 pixels.
    row->setSpacing(kPictureSide / 3);
    row->addWidget(illustration, 0, Qt::AlignTop);
    row->addWidget(paragraph);
    content->addLayout(row);
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CInputDialog("关于 Ravenfold", Picture::Application, parent) {
    AddIllustratedText(Content(), Picture::Application,
                       QString("Ravenfold 动物行为视频分析软件\n版本 %1\n\n跟踪多个场地中的动物，计算行为学指标。")
                           .arg(QCoreApplication::applicationVersion()));
    HideCancelButton();
}

CAddQQDlg::CAddQQDlg(QWidget* parent) : CInputDialog("加入讨论", Picture::Discussion, parent) {
    AddIllustratedText(
        Content(), Picture::Discussion,
        "使用中遇到问题或有改进建议，请先阅读操作说明：菜单“帮助”→“操作说明”。其中说明了登录与实验文件、各页面的操作步骤、"
        "指标定义和数据备份。");
}
