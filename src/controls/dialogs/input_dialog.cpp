#include "controls/dialogs/input_dialog.h"

#include "base/names.h"
#include "base/notice.h"
#include "base/text.h"
#include "controls/buttons/shade_button.h"

namespace {

constexpr int kMargin = 14;
/// Leaves room for the caption in the title bar.
constexpr int kLeastContentWidth = 260;

}  // namespace

bool CheckNameLength(const QString& name, int maxBytes, const QString& caption) {
    if (HasLineBreak(name))
        Notify("名称不能换行", caption);
    else if (HasControlCharacter(name))
        Notify("名称不能含有制表符等控制字符", caption);
    else if (!FitsBytes(name, maxBytes))
        Notify(QString("名称过长:最多%1个英文字符或%2个汉字").arg(maxBytes).arg(maxBytes / 2), caption);
    else
        return true;
    return false;
}

bool CheckName(const QString& name, int maxBytes, const QString& caption, const QStringList& others) {
    if (!CheckNameLength(name, maxBytes, caption))
        return false;
    if (const QString refusal = NameRefusal(name, others); !refusal.isEmpty()) {
        Notify(refusal, caption);
        return false;
    }
    return true;
}

CInputDialog::CInputDialog(const QString& caption, Picture icon, QWidget* parent)
    : QDialog(parent),
      ContentLayout(new QVBoxLayout),
      OkButton(new CShadeButton("确定", "okButton")),
      CancelButton(new CShadeButton("取消", "cancelButton")) {
    setWindowTitle(caption);
    setWindowIcon(SharedBitmaps(icon));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addSpacing(kMargin);
    buttons->addWidget(CancelButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addStrut(kLeastContentWidth);
    layout->addLayout(ContentLayout, 1);
    layout->addSpacing(kMargin / 2);
    layout->addLayout(buttons);

    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &CInputDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &CInputDialog::reject);
}

void CInputDialog::HideCancelButton() {
    CancelButton->hide();
}

void CInputDialog::accept() {
    if (CheckInput())
        QDialog::accept();
}

void CInputDialog::setVisible(bool visible) {
    if (visible && !focusWidget()) {
        // The buttons were made first, so in the ring of tab stops the content follows them.
        CancelButton->setFocus();
        focusNextChild();
    }
    QDialog::setVisible(visible);
}
