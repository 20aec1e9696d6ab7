#include "app/login/user_reg_dlg.h"

#include <algorithm>

#include <QFormLayout>
#include <QLineEdit>

#include "app/login/user_folders.h"
#include "base/notice.h"
#include "controls/look/page_parts.h"

namespace {

constexpr int kTextWidth = 300;
constexpr auto kCaption = "提示";

QLineEdit* AddField(QFormLayout* form, const QString& label, const QString& name, QLineEdit::EchoMode echo) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEchoMode(echo);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

CUserRegDlg::CUserRegDlg(QWidget* parent) : CInputDialog("注册", Picture::Login, parent) {
    auto* form = new QFormLayout;
    NameEdit = AddField(form, "用户名", "userNameEdit", QLineEdit::Normal);
    PasswordEdit = AddField(form, "密码", "newPasswordEdit", QLineEdit::Password);
    ConfirmEdit = AddField(form, "确认密码", "confirmEdit", QLineEdit::Password);
    Content()->addLayout(form);

    QLabel* instructions = MakeParagraph(
        "每个用户有自己的数据库和录像目录，目录以用户名命名。用户名最多24个英文字符或12个汉字。密码不能与用户名相同，遗忘后无法找回，请妥善保管。",
        "instructions");
    instructions->setFixedWidth(kTextWidth);
    Content()->addWidget(instructions);
}

QString CUserRegDlg::GetUserName() const {
    return UserInfoRecord::NormalName(NameEdit->text());
}

QString CUserRegDlg::GetPassword() const {
    return PasswordEdit->text();
}

bool CUserRegDlg::CheckInput() {
    const QString name = GetUserName();
    if (std::ranges::any_of(Users, [&](const UserInfoRecord& user) { return user.HasName(name); }))
        Notify("该用户名已被注册", kCaption);
    else if (GetPassword() == name)
        Notify("用户名与密码内容不能相同", kCaption);
    else if (GetPassword() != ConfirmEdit->text())
        Notify("两次输入的密码不一致", kCaption);
    else if (!UserInfoRecord::IsUsableName(name))
        Notify(
            R"(用户名将用作目录名:不能为空,不能是“.”或“..”,首尾不能有空格,也不能含有 / \ : * ? " < > | 等字符或看不见的字符(如零宽空格、文字方向控制符))",
            kCaption);
    else if (UserInfoRecord::MayLookLikeAnother(name))
        Notify(LookalikeNameRefusal(name), kCaption);
    else if (const QString refusal = ProgramNameRefusal(name); !refusal.isEmpty())
        Notify(refusal, kCaption);
    else if (GetPassword().isEmpty())
        Notify("密码为空", kCaption);
    else
        return CheckNameLength(name, UserInfoRecord::kMaxNameBytes, kCaption);
    return false;
}
