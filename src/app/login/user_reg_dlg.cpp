/*
 * Builds the registration form and checks what the operator typed. The constructor lays out the
 * three fields; CheckInput compares the name with the accounts given through SetUserList, tests
 * name and password, and shows a notice for the first rule that fails. The name is handled in its
 * normal form throughout, the password exactly as typed.
 */
#include "app/login/user_reg_dlg.h"

#include <algorithm>

#include <QFormLayout>
#include <QLineEdit>

#include "app/login/user_folders.h"
#include "base/names.h"
#include "base/notice.h"
#include "base/text.h"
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

    // The paragraph writes the name limit out as numbers, while CheckInput takes it from
    // kMaxNameBytes, so a change of the limit must reach both.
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

// The branches form one chain, so an attempt brings at most one notice and true means that no rule
// refused. Each test may rely on the earlier ones having passed: the password tested for emptiness
// at the end already equals its confirmation.
bool CUserRegDlg::CheckInput() {
    const QString name = GetUserName();
    if (const UserInfoRecord* namesake = FindNamesake(Users, name))
        Notify(namesake->HasName(name) ? QString("该用户名已被注册") : LookalikeNameRefusal(name, namesake->name),
               kCaption);
    else if (GetPassword() == name)
        Notify("用户名与密码内容不能相同", kCaption);
    else if (GetPassword() != ConfirmEdit->text())
        Notify("两次输入的密码不一致", kCaption);
    // The limit first: a name that is too long is not to be mended character by character.
    else if (!FitsBytes(name, UserInfoRecord::kMaxNameBytes))
        Notify(QString("用户名过长:最多%1个英文字符或%2个汉字")
                   .arg(UserInfoRecord::kMaxNameBytes)
                   .arg(UserInfoRecord::kMaxNameBytes / 2),
               kCaption);
    else if (const QString form = NameFormRefusal(name, "用户名"); !form.isEmpty())
        Notify(form, kCaption);
    else if (!UserInfoRecord::IsUsableName(name))
        Notify(R"(用户名将用作目录名:不能为空,不能是“.”或“..”,也不能含有 / \ : * ? " < > | 等字符)", kCaption);
    else if (const QString refusal = ProgramNameRefusal(name); !refusal.isEmpty())
        Notify(refusal, kCaption);
    else if (GetPassword().isEmpty())
        Notify("密码为空", kCaption);
    else
        return true;
    return false;
}
