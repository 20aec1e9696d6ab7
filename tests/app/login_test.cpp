#include <QDirIterator>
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
using testing::SizeIs;

namespace {

int CountAccounts(const QString& databasePath, const QString& password) {
    CDbConnection database(databasePath, password);
    DbStatement row = database.OpenTable(u"UserInfo", "SELECT count(*) FROM UserInfo", kProviderText);
    return row.Next() ? row.GetInt(0) : -1;
}

/// Every file and folder under the folder.
QStringList TreeOf(const QString& folder) {
    QStringList paths;
    for (QDirIterator entry(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
         entry.hasNext();)
        paths << entry.next();
    paths.sort();
    return paths;
}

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
    const std::array<QString, 4> cases[] = {
        {"taken", "a", "a", "该用户名已被注册"},        {"same", "same", "same", "用户名与密码内容不能相同"},
        {"new", "a", "b", "两次输入的密码不一致"},      {"../up", "a", "a", "用户名将用作目录名"},
        {"..", "a", "a", "用户名将用作目录名"},         {"", "a", "a", "用户名将用作目录名"},
        {" ", "a", "a", "用户名将用作目录名"},          {"bob ", "a", "a", "用户名将用作目录名"},
        {"\u3000张三", "a", "a", "用户名将用作目录名"}, {"new", "", "", "密码为空"},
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
    Notices.Answers = {Answer::No};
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

TEST_F(Login, AccountsWhoseNamesCannotNameAFolderAreNeverActedOn) {
    // As a damaged or tampered table holds them, past the registration's checks.
    const QStringList names = {"..", "a/../b", "", "bob ", QString(13, u'王')};
    {
        CUserInfoTable table(GetSharedDatabasePath(Folder.Path), Folder.Password);
        for (const QString& name : names)
            ASSERT_TRUE(table.AddUser(name, "secret"));
    }
    Show();
    EXPECT_THAT(Notices.Take(), ElementsAre("用户表中有5个用户名不能用作目录名,这些用户未列出"));
    EXPECT_EQ(Users().count(), 0);
    EXPECT_FALSE(Find(*Dialog, "passwordEdit").isEnabled());

    Register("张三", "张三的密码", "张三的密码");
    EXPECT_THAT(Notices.Take(), IsEmpty());
    const QStringList tree = TreeOf(Folder.Path);
    for (int index = 0; index < Users().count() && Dialog->isVisible(); ++index) {
        Users().SetCurSel(index);
        Try("secret", "removeUserButton");
        Try("secret", "loginButton");
    }
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(TreeOf(Folder.Path), tree);
    EXPECT_EQ(CountAccounts(GetSharedDatabasePath(Folder.Path), Folder.Password), names.size() + 1);
}

TEST_F(Login, ANewUsersDatabasesHoldNoAccount) {
    Register("张三", "secret", "secret");
    Register("李四", "secret", "secret");
    for (const QString& user : QStringList{"张三", "李四"})
        for (const QString& database :
             {GetUserDatabasePath(Folder.Path, user), GetUserFolderPath(Folder.Path, user) + "/temp.mdb"})
            EXPECT_EQ(CountAccounts(database, Folder.Password), 0) << database;
    EXPECT_EQ(CountAccounts(GetSharedDatabasePath(Folder.Path), Folder.Password), 2);
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(Login, ARegistrationThatFailsLeavesNoAccountAndNoFolder) {
    const QString folder = GetUserFolderPath(Folder.Path, "张三");
    // Someone else's file stands in the folder's place.
    QFile inTheWay(folder);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly) && inTheWay.write("kept") == 4);
    inTheWay.close();
    Register("张三", "secret", "secret");
    EXPECT_THAT(Notices.Take(), SizeIs(1));
    EXPECT_EQ(Users().count(), 0);
    EXPECT_TRUE(QFileInfo(folder).isFile());

    QFile::remove(folder);
    CDbConnection(GetSharedDatabasePath(Folder.Path), Folder.Password)
        .Execute("CREATE TRIGGER refusal BEFORE INSERT ON UserInfo BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Show();
    Register("张三", "secret", "secret");
    EXPECT_THAT(Notices.Take(), ElementsAre("refused"));
    EXPECT_EQ(Users().count(), 0);
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_EQ(CountAccounts(GetSharedDatabasePath(Folder.Path), Folder.Password), 0);
}
