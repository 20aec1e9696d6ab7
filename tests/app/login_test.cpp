#include <QFile>
#include <QLineEdit>

#include <gmock/gmock.h>

#include "app/login/log_up_dlg.h"
#include "app/login/user_folders.h"
#include "controls/views/list_box_ex.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/test_program_folder.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Login : public testing::Test {
protected:
    Login() { Show(); }

    void Show() { ShowWindow(Dialog.emplace(Folder.Path, Folder.Password)); }

    void Register(const QString& name, const QString& password, const QString& confirmation) {
        RunModal([&] { Click(*Dialog, "registerButton"); }, {[&](QWidget& dialog) {
                     TypeOver(dialog, "userNameEdit", name);
                     TypeOver(dialog, "newPasswordEdit", password);
                     TypeOver(dialog, "confirmEdit", confirmation);
                     Click(dialog, "okButton");
                     if (dialog.isVisible())
                         Click(dialog, "cancelButton");
                 }});
    }

    void Try(const QString& password, const QString& button) {
        TypeOver(*Dialog, "passwordEdit", password);
        Click(*Dialog, button);
    }

    CListBoxEx& Users() { return Find<CListBoxEx>(*Dialog, "userList"); }

    NoticeRecorder Notices;
    TestProgramFolder Folder;
    std::optional<CLogUpDlg> Dialog;
};

}  // namespace

TEST_F(Login, OnlyTheSelectedUsersOwnPasswordLetsThemIn) {
    EXPECT_FALSE(Find(*Dialog, "passwordEdit").isEnabled());
    Click(*Dialog, "loginButton");
    Register("张三", "secret", "secret");
    Register("李四", "密码", "密码");
    Show();
    Users().SetCurSel(1);
    Try("", "loginButton");
    Try("secret", "loginButton");
    EXPECT_THAT(Notices.Take(), ElementsAre("请选择用户名", "密码为空", "用户名与密码不一致"));
    EXPECT_TRUE(Dialog->isVisible());

    const QString folder = Folder.Path + "/Database/李四";
    ASSERT_TRUE(QFile::resize(folder + "/李四.mdb", 524'288'001));
    Try("密码", "loginButton");
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Dialog->GetDatabasePath(), folder + "/李四.mdb");
    EXPECT_THAT(QDir(folder).entryList({"temp.mdb", "Video"}), ElementsAre("temp.mdb", "Video"));
    EXPECT_THAT(Notices.Take(), ElementsAre("该用户数据库过大,为了提高效率,建议新建一个新的用户名继续实验"));
}

TEST_F(Login, RegistrationRefusesWhatCouldNotBeUsed) {
    Register("taken", "secret", "secret");
    const std::array<QString, 4> cases[] = {{"taken", "a", "a", "该用户名已被注册"},
                                            {"same", "same", "same", "用户名与密码内容不能相同"},
                                            {"new", "a", "b", "两次输入的密码不一致"},
                                            {"../up", "a", "a", "用户名将用作目录名"},
                                            {"..", "a", "a", "用户名将用作目录名"},
                                            {"", "a", "a", "用户名将用作目录名"},
                                            {"new", "", "", "密码为空"},
                                            {QString(13, u'王'), "a", "a", "名称过长"}};
    for (const auto& [name, password, confirmation, refusal] : cases) {
        Register(name, password, confirmation);
        EXPECT_TRUE(Notices.Take().join('|').startsWith(refusal)) << name;
    }
    EXPECT_EQ(Users().count(), 1);
}

TEST_F(Login, AnAccountThatCouldNotBeStoredIsNotListed) {
    QFile::remove(GetSharedDatabasePath(Folder.Path));
    Show();
    Notices.Take();
    Register("张三", "secret", "secret");
    EXPECT_EQ(Notices.Take().size(), 1);
    EXPECT_EQ(Users().count(), 0);
    EXPECT_FALSE(QFile::exists(GetUserFolderPath(Folder.Path, "张三")));
}

TEST_F(Login, RemovingAUserNeedsThePasswordAndAYes) {
    Register("张三", "secret", "secret");
    const QString folder = GetUserFolderPath(Folder.Path, "张三");
    Try("wrong", "removeUserButton");
    Notices.Answers = {false};
    Try("secret", "removeUserButton");
    EXPECT_TRUE(QFile::exists(folder));

    Try("secret", "removeUserButton");
    EXPECT_EQ(Notices.Take().last(), "用户名:张三 注销成功");
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_TRUE(QFile::exists(Folder.DatabasePath));
    EXPECT_FALSE(Find(*Dialog, "passwordEdit").isEnabled());
    Show();
    EXPECT_EQ(Users().count(), 0);
    EXPECT_THAT(Notices.Take(), IsEmpty());
}
