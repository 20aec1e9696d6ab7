/*
 * Drives the login dialog and the account functions beneath it, and checks that an account, its
 * folder and its databases come and go together, also when names mislead, links stand in the way
 * or a change is cut short. The fixture holds a program folder, a recorder of notices and the
 * dialog; building the dialog again with Show stands for the next start, which reads the accounts
 * anew and settles what an interrupted change left. KillAt runs a change in a child process that
 * dies at a chosen step, so the test meets the files as a crash leaves them. The tests then
 * compare folder listings, account counts and notices from before and after.
 */
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>

#include <gmock/gmock.h>
#include <sqlcipher/sqlite3.h>

#include "app/login/log_up_dlg.h"
#include "app/login/user_folders.h"
#include "base/files.h"
#include "controls/views/list_box_ex.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/test_program_folder.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

/// The number that the query gives.
int Count(const QString& databasePath, const QString& password, const char* query) {
    CDbConnection database(databasePath, password);
    DbStatement row = database.OpenTable(u"UserInfo", query, kProviderText);
    // A query without a row gives -1, which no count(*) can give, so an unexpected result does not
    // pass for zero.
    return row.Next() ? row.GetInt(0) : -1;
}

int CountAccounts(const QString& databasePath, const QString& password) {
    return Count(databasePath, password, "SELECT count(*) FROM UserInfo");
}

/// Every file and folder under the folder.
QStringList TreeOf(const QString& folder) {
    // Links are listed but not entered, so a tree that holds a link shows the link alone, and the
    // target has to be listed by itself. Only paths are compared, not contents.
    QStringList paths;
    for (QDirIterator entry(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
         entry.hasNext();)
        paths << entry.next();
    // QDirIterator promises no order; sorted, two lists are equal exactly when they hold the same
    // paths.
    paths.sort();
    return paths;
}

/// The databases under the folder, other than the shared one, that hold an account.
QStringList FilesHoldingAccounts(const QString& folder, const QString& password) {
    // Catches what opening damaged or foreign files may say, apart from the notices that the test
    // itself expects.
    const NoticeRecorder quiet;
    QStringList holding;
    for (QDirIterator entry(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         entry.hasNext();) {
        const QString path = entry.next();
        // Looks for ".mdb" anywhere in the path, not only at its end, so that drafts such as
        // "temp.mdb.new" are searched too. A file that cannot be read as a database, or has no
        // such table, throws DbError and counts as holding no account.
        if (path == GetSharedDatabasePath(folder) || !path.contains(".mdb"))
            continue;
        CDbConnection database(path, password);
        try {
            DbStatement row = database.OpenTable(u"UserInfo", "SELECT count(*) FROM UserInfo", kProviderText);
            if (row.Next() && row.GetInt(0) > 0)
                holding << path;
        } catch (const DbError&) {
        }
    }
    return holding;
}

/// Runs the work in a child process that is killed at the step, as kill -9 or a power cut would end it there.
void KillAt(AccountStep killed, const std::function<void(const AccountStepHook&)>& work) {
    // The child inherits the parent's memory, but an SQLite connection must not be carried across
    // a fork. Callers therefore close the dialog first and open the accounts inside the work.
    const pid_t child = fork();
    if (child == 0) {
        work([killed](AccountStep step) {
            // SIGKILL cannot be caught, so no destructor, rollback or clean-up runs after the
            // step, and the files stay as they are at that moment.
            if (step == killed)
                raise(SIGKILL);
        });
        // Reached only when the step did not come. The normal exit then fails the WIFSIGNALED
        // check below. _exit skips the exit handlers and stream buffers that the child shares with
        // the test program.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the step was never reached";
}

class Login : public testing::Test {
protected:
    Login() { Show(); }

    // emplace destroys the former dialog before it builds the new one, so two dialogs do not have
    // the accounts open at once.
    void Show() { ShowWindow(Dialog.emplace(Folder.Path, Folder.Password)); }

    void Register(const QString& name, const QString& password, const QString& confirmation) {
        RunModal([&] { Click(*Dialog, "registerButton"); }, {[&](QWidget& dialog) {
                     TypeOver(dialog, "userNameEdit", name);
                     TypeOver(dialog, "newPasswordEdit", password);
                     TypeOver(dialog, "confirmEdit", confirmation);
                     Click(dialog, "okButton");
                     // An accepted registration closes the dialog. A refused one leaves it open,
                     // and without the cancel its modal loop would go on and the test would hang.
                     if (dialog.isVisible())
                         Click(dialog, "cancelButton");
                 }});
    }

    void Try(const QString& password, const QString& button) {
        TypeOver(*Dialog, "passwordEdit", password);
        Click(*Dialog, button);
    }

    CListBoxEx& Users() { return Find<CListBoxEx>(*Dialog, "userList"); }

    // Opens the table anew on each call, so it shows what is stored rather than what the dialog
    // has read, and can be called inside a forked child.
    CUserInfoTable Accounts() const { return {GetSharedDatabasePath(Folder.Path), Folder.Password}; }

    // Members are built in this order and destroyed in reverse: the recorder is there before the
    // first notice can come, and the dialog closes its database before the folder goes.
    NoticeRecorder Notices;
    TestProgramFolder Folder;
    std::optional<CLogUpDlg> Dialog;
};

}  // namespace

TEST_F(Login, OnlyTheSelectedUsersOwnPasswordLetsThemIn) {
    EXPECT_FALSE(Find(*Dialog, "passwordEdit").isEnabled());
    // Nobody is registered yet, so this click gives the first of the three notices expected below,
    // the one that asks for a user to be selected.
    Click(*Dialog, "loginButton");
    Register("张三", "secret", "secret");
    Register("李四", "密码", "密码");
    Show();
    // Row 1 is 李四, registered second. "secret" is the right password for 张三 in row 0, so its
    // refusal shows that the password is checked against the selected user.
    Users().SetCurSel(1);
    Try("", "loginButton");
    Try("secret", "loginButton");
    EXPECT_THAT(Notices.Take(), ElementsAre("请选择用户名", "密码为空", "用户名与密码不一致"));
    EXPECT_TRUE(Dialog->isVisible());

    const QString folder = Folder.Path + "/Database/李四";
    // A page beyond the limit: a database is whole pages.
    ASSERT_TRUE(QFile::resize(folder + "/李四.mdb", 524'288'000 + 1024));
    // The size is 500 × 1024 × 1024 bytes plus 1024. Passing the limit only brings advice: the
    // login is still accepted, and the working database and the Video folder are there.
    Try("密码", "loginButton");
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Dialog->GetDatabasePath(), folder + "/李四.mdb");
    EXPECT_THAT(QDir(folder).entryList({"temp.mdb", "Video"}), ElementsAre("temp.mdb", "Video"));
    EXPECT_THAT(Notices.Take(), ElementsAre("该用户数据库过大,为了提高效率,建议新建一个新的用户名继续实验"));
}

TEST_F(Login, RegistrationRefusesWhatCouldNotBeUsed) {
    Register("taken", "secret", "secret");
    const QString tooLong = "用户名过长:最多24个英文字符或12个汉字";
    // Name, password, confirmation and the start of the refusal. The hidden characters include a
    // zero-width space, a right-to-left override, a soft hyphen and a Hangul filler: "taken" with
    // one of them would look like the registered "taken". Thirteen Chinese characters count as 26
    // letters against a limit of 24.
    const std::array<QString, 4> cases[] = {
        {"taken", "a", "a", "该用户名已被注册"},
        {"same", "same", "same", "用户名与密码内容不能相同"},
        {"new", "a", "b", "两次输入的密码不一致"},
        {"../up", "a", "a", "用户名将用作目录名"},
        {"..", "a", "a", "用户名将用作目录名"},
        {"", "a", "a", "用户名将用作目录名"},
        {" ", "a", "a", "用户名首尾不能有空格"},
        {"bob ", "a", "a", "用户名首尾不能有空格"},
        {"\u3000张三", "a", "a", "用户名首尾不能有空格"},
        {"new", "", "", "密码为空"},
        {"taken\u200B", "a", "a", "用户名中有看不见的字符"},
        {"\u202Eneket", "a", "a", "用户名中有看不见的字符"},
        {"ta\u00ADken", "a", "a", "用户名中有看不见的字符"},
        {"ta\u2066ken", "a", "a", "用户名中有看不见的字符"},
        {"ta\u3164ken", "a", "a", "用户名中有看不见的字符"},
        {QString(13, u'王'), "a", "a", tooLong},
        // Told its limit, not the rules of folder names that it would meet once shortened.
        {QString(239, u'a'), "a", "a", tooLong},
        {"a/" + QString(237, u'b'), "a", "a", tooLong}};
    for (const auto& [name, password, confirmation, refusal] : cases) {
        Register(name, password, confirmation);
        EXPECT_TRUE(Notices.Take().join('|').startsWith(refusal)) << name;
    }
    // Only "taken" from the first line is listed; none of the refused names got in.
    EXPECT_EQ(Users().count(), 1);
}

TEST_F(Login, AnAccountThatCouldNotBeStoredIsNotListed) {
    QFile::remove(GetSharedDatabasePath(Folder.Path));
    Show();
    // Drops what the start says about the missing database, so that the next count covers the
    // registration alone.
    Notices.Take();
    Register("张三", "secret", "secret");
    EXPECT_EQ(Notices.Take().size(), 1);
    EXPECT_EQ(Users().count(), 0);
    EXPECT_FALSE(QFile::exists(GetUserFolderPath(Folder.Path, "张三")));
}

/// The whole file, as bytes.
QByteArray BytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Leaves a journal beside the database that a write cut short by a kill leaves: one that the next opener of the
/// database takes to roll it back.
void LeaveHotJournal(const QString& database, const QString& password) {
    // The child ends without closing the handle, because a close would roll the transaction back
    // and delete the journal. Its locks vanish with the process, and a journal with content that
    // no live process has locked is what SQLite rolls back at the next opening.
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* handle = nullptr;
        sqlite3_open_v2(QFile::encodeName(database).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = password.toUtf8();
        // The key has to be set before the first statement, since SQLCipher needs it to read the
        // first page.
        sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
        // A small cache spills the changed pages into the file before the commit that never comes.
        sqlite3_exec(handle,
                     "PRAGMA cache_size = 2; BEGIN; UPDATE PlatformSetting SET VideoFilePath = randomblob(3000);"
                     "INSERT INTO ExperimentResult (Name) VALUES (randomblob(200000))",
                     nullptr, nullptr, nullptr);
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GT(QFileInfo(database + "-journal").size(), 0);
}

TEST_F(Login, NoRegistrationWritesToAccountsThatCouldNotBeRead) {
    Register("bob", "secret", "secret");
    const QString shared = GetSharedDatabasePath(Folder.Path);
    const QString bob = GetUserDatabasePath(Folder.Path, "bob");
    LeaveHotJournal(bob, Folder.Password);
    // The bytes of the whole file are kept, because a rollback with foreign pages could change it
    // without changing the number of accounts.
    const QByteArray before = BytesOf(shared);
    // Where the shared database's journal would be: another database's, which would roll the accounts back with
    // pages of that other file. It is planted while the login is open, or before the login opens the accounts.
    const auto plant = [&] { ASSERT_TRUE(QFile::link(bob + "-journal", shared + "-journal")); };
    for (const bool whileOpen : {true, false}) {
        SCOPED_TRACE(whileOpen ? "planted while the login is open" : "planted before the login");
        if (!whileOpen)
            plant();
        Show();
        if (whileOpen)
            plant();
        const QStringList refused = Notices.Take();
        // With the link planted after the start, the accounts were read without trouble and
        // nothing was said. With the link there first, the start itself refuses and the list stays
        // empty.
        EXPECT_THAT(refused, SizeIs(whileOpen ? 0 : 1));
        Register("alice", "secret", "secret");
        const QStringList told = Notices.Take();
        EXPECT_THAT(told, SizeIs(1));
        EXPECT_TRUE(told.value(0).startsWith(shared + "-journal是一个符号链接")) << told.value(0);
        // When the start said nothing, value falls back to the registration's own notice and the
        // comparison holds by itself. Otherwise the start and the registration must give the same
        // reason.
        EXPECT_EQ(refused.value(0, told.value(0)), told.value(0));
        EXPECT_EQ(Users().count(), whileOpen ? 1 : 0);
        EXPECT_FALSE(QFile::exists(GetUserFolderPath(Folder.Path, "alice")));
        EXPECT_TRUE(BytesOf(shared) == before);

        // The dialog is closed and the link taken away before the database is opened for the
        // check, so that this connection meets no journal. Removing the link leaves bob's journal
        // in place for the second round.
        Dialog.reset();
        QFile::remove(shared + "-journal");
        CDbConnection accounts(shared, Folder.Password);
        DbStatement check = accounts.OpenTable(u"", "PRAGMA integrity_check", kProviderText);
        ASSERT_TRUE(check.Next());
        EXPECT_EQ(check.GetText(0), "ok");
        EXPECT_EQ(CountAccounts(shared, Folder.Password), 1);
    }
}

TEST_F(Login, LetsNobodyInWhoseFolderIsALink) {
    Register("bob", "secret", "secret");
    Register("alice", "secret", "secret");
    const QString alice = GetUserFolderPath(Folder.Path, "alice");
    // alice's place leads to bob's folder, and would open bob's trials as hers.
    ASSERT_TRUE(QDir(alice).removeRecursively() && QFile::link(GetUserFolderPath(Folder.Path, "bob"), alice));
    Show();
    // Row 1 is alice, and the password is hers, so only the state of her folder can keep her out.
    Users().SetCurSel(1);
    Try("secret", "loginButton");
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    EXPECT_THAT(Notices.Take(), ElementsAre(alice + "是一个符号链接,不是用户alice自己的文件夹,本程序不通过它打开数据库;"
                                                    "请把原来的文件夹放回"));
}

TEST_F(Login, RemovingAUserNeedsThePasswordAndAYes) {
    Register("张三", "secret", "secret");
    const QString folder = GetUserFolderPath(Folder.Path, "张三");
    Try("wrong", "removeUserButton");
    // One answer for one question: the right password with a No leaves the folder, and the same
    // attempt further down, with no answer set, goes through.
    Notices.Answers = {Answer::No};
    Try("secret", "removeUserButton");
    EXPECT_TRUE(QFile::exists(folder));

    Try("secret", "removeUserButton");
    EXPECT_EQ(Notices.Take().last(), "用户名:张三 注销成功");
    EXPECT_FALSE(QFile::exists(folder));
    // The fixture's own user has a folder but no account, and removing another user must leave
    // that folder alone.
    EXPECT_TRUE(QFile::exists(Folder.DatabasePath));
    EXPECT_FALSE(Find(*Dialog, "passwordEdit").isEnabled());
    Show();
    EXPECT_EQ(Users().count(), 0);
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(Login, AccountsWhoseNamesCannotNameAFolderAreNeverActedOn) {
    // As a damaged or tampered table holds them, past the registration's checks.
    const QStringList names = {"..", "a/../b", "", "bob ", QString(13, u'王'), "bob\u200B", "\u202Ebob"};
    {
        CUserInfoTable table(GetSharedDatabasePath(Folder.Path), Folder.Password);
        for (const QString& name : names)
            ASSERT_TRUE(table.AddUser(name, "secret"));
    }
    // Two names that are not UTF-8, which would both read as "bob" and a replacement character, and one after a byte
    // order mark, which would read as "bob".
    CDbConnection(GetSharedDatabasePath(Folder.Path), Folder.Password)
        .Execute(
            "INSERT INTO UserInfo SELECT CAST(X'626f62ff' AS TEXT), Password FROM UserInfo LIMIT 1;"
            "INSERT INTO UserInfo SELECT CAST(X'626f62c0af' AS TEXT), Password FROM UserInfo LIMIT 1;"
            "INSERT INTO UserInfo SELECT CAST(X'efbbbf626f62' AS TEXT), Password FROM UserInfo LIMIT 1");
    Show();
    // Seven names from the list and three from the SQL make ten. The rows stay in the table and
    // are only left off the list.
    EXPECT_THAT(Notices.Take(), ElementsAre("用户表中有10个用户名不能用作目录名,这些用户未列出"));
    EXPECT_EQ(Users().count(), 0);
    EXPECT_FALSE(Find(*Dialog, "passwordEdit").isEnabled());

    // Given a password other than "secret", so that none of the attempts below can rightly
    // succeed, whichever row they act on.
    Register("张三", "张三的密码", "张三的密码");
    EXPECT_THAT(Notices.Take(), IsEmpty());
    const QStringList tree = TreeOf(Folder.Path);
    // Goes on only while the dialog is open: a login that was wrongly accepted would close it, and
    // the check of the result then fails.
    for (int index = 0; index < Users().count() && Dialog->isVisible(); ++index) {
        Users().SetCurSel(index);
        Try("secret", "removeUserButton");
        Try("secret", "loginButton");
    }
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(TreeOf(Folder.Path), tree);
    // Seven names, the three rows inserted by SQL and 张三 make eleven: nothing was deleted on the
    // way.
    EXPECT_EQ(CountAccounts(GetSharedDatabasePath(Folder.Path), Folder.Password), names.size() + 4);
}

TEST_F(Login, ANewUsersDatabasesHoldNoAccount) {
    // Whatever else the shared database holds is the template of every user's database.
    CDbConnection(GetSharedDatabasePath(Folder.Path), Folder.Password)
        .Execute(
            "INSERT INTO PlatformSetting (PlatformName) VALUES ('模板平台');"
            "INSERT INTO ExperimentResult (Name) VALUES ('占位')");
    Register("张三", "secret", "secret");
    Register("李四", "secret", "secret");
    for (const QString& user : QStringList{"张三", "李四"})
        for (const QString& database :
             {GetUserDatabasePath(Folder.Path, user), GetUserFolderPath(Folder.Path, user) + "/temp.mdb"}) {
            EXPECT_EQ(CountAccounts(database, Folder.Password), 0) << database;
            // Compares the schema, the rows and the last number given out by AUTOINCREMENT with
            // the shared database. Together they show that only the accounts were taken out of the
            // copy. SQLite keeps that last number even when rows are deleted.
            for (const char* query : {"SELECT count(*) FROM sqlite_master", "SELECT count(*) FROM PlatformSetting",
                                      "SELECT seq FROM sqlite_sequence WHERE name = 'ExperimentResult'"})
                EXPECT_EQ(Count(database, Folder.Password, query),
                          Count(GetSharedDatabasePath(Folder.Path), Folder.Password, query))
                    << database << ' ' << query;
        }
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
    // The file that was in the way must outlive the failed registration, whose clean-up may remove
    // only what it made itself.
    EXPECT_TRUE(QFileInfo(folder).isFile());

    QFile::remove(folder);
    // The trigger makes the insert of the account fail with the text "refused", which comes back
    // as the notice. The folder check below shows that nothing prepared for the account is left in
    // its place.
    CDbConnection(GetSharedDatabasePath(Folder.Path), Folder.Password)
        .Execute("CREATE TRIGGER refusal BEFORE INSERT ON UserInfo BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Show();
    Register("张三", "secret", "secret");
    EXPECT_THAT(Notices.Take(), ElementsAre("refused"));
    EXPECT_EQ(Users().count(), 0);
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_EQ(CountAccounts(GetSharedDatabasePath(Folder.Path), Folder.Password), 0);
}

TEST_F(Login, ALinkOrAFolderInANewUsersPlaceIsNeverTakenOver) {
    Register("bob", "secret", "secret");
    const QString bob = GetUserFolderPath(Folder.Path, "bob");
    const QTemporaryDir elsewhere;
    const QString database = Folder.Path + "/Database/";
    ASSERT_TRUE(QFile::link(bob, database + "alice") && QFile::link(elsewhere.path(), database + "carol"));
    // Kept files that are links, as an earlier version of registration would have used them.
    ASSERT_TRUE(QDir().mkpath(database + "dave") && QFile::link(bob + "/bob.mdb", database + "dave/dave.mdb") &&
                QFile::link(bob + "/temp.mdb", database + "dave/temp.mdb") &&
                QFile::link(elsewhere.path(), database + "dave/Video"));
    // bob's folder and the outside folder are listed by themselves, because TreeOf does not follow
    // the links that lead to them.
    const QStringList bobs = TreeOf(bob), others = TreeOf(elsewhere.path()), daves = TreeOf(database + "dave");

    // The folder of the fixture's user, whose account is gone, as an interrupted removal of an earlier version left it.
    const QStringList leftover = TreeOf(Folder.UserFolder);
    for (const QString& name : {QString("alice"), QString("carol"), QString("dave"), Folder.UserName}) {
        // All four names pass the rules for names; what refuses them is that something already
        // stands in their place, be it a link or a real folder.
        Register(name, "secret", "secret");
        EXPECT_THAT(Notices.Take(), ElementsAre(QDir::toNativeSeparators(database + name) +
                                                "已存在,但不属于任何用户,不能用此名注册,以免其中的数据归新用户所有。"
                                                "请由实验室确认后删除或移走它,或从备份中恢复该用户"));
    }
    EXPECT_EQ(Users().count(), 1);
    EXPECT_EQ(TreeOf(bob), bobs);
    EXPECT_EQ(TreeOf(elsewhere.path()), others);
    EXPECT_EQ(TreeOf(database + "dave"), daves);
    EXPECT_EQ(TreeOf(Folder.UserFolder), leftover);
    EXPECT_EQ(CountAccounts(GetSharedDatabasePath(Folder.Path), Folder.Password), 1);
}

TEST_F(Login, RemovalActsOnlyOnARealFolderInItsPlace) {
    Register("bob", "secret", "secret");
    Register("erin", "secret", "secret");
    const QString bob = GetUserFolderPath(Folder.Path, "bob"), erin = GetUserFolderPath(Folder.Path, "erin");
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(Folder.DatabasePath, elsewhere.filePath("kept.mdb")));
    const QStringList bobs = TreeOf(bob), others = TreeOf(elsewhere.path());
    // Another user's folder, a folder outside the program and a single file: in each case the
    // removal must refuse, and leave both the link and its target.
    const QString links[] = {bob, elsewhere.path(), elsewhere.filePath("kept.mdb")};
    for (const QString& target : links) {
        // The first round deletes erin's real folder, the later ones the link of the round before.
        // The listings after the loop show that this does not reach into the targets.
        ASSERT_TRUE(DeleteFolderTree(erin) && QFile::link(target, erin));
        Users().SetCurSel(1);
        Try("secret", "removeUserButton");
        EXPECT_THAT(Notices.Take().last().toStdString(), testing::StartsWith(erin.toStdString() + "是一个符号链接"));
        EXPECT_EQ(QFileInfo(erin).symLinkTarget(), target);
    }
    EXPECT_EQ(TreeOf(bob), bobs);
    EXPECT_EQ(TreeOf(elsewhere.path()), others);
    EXPECT_EQ(Users().count(), 2);

    // Names that a damaged table could hold, which would lead out of the user's folder.
    const QStringList everything = TreeOf(Folder.Path);
    CUserInfoTable accounts = Accounts();
    // Called directly, since the dialog does not list such names. A user's folder is the name
    // under Database, so ".." would mean the program folder, "bob/.." the Database folder with its
    // users, and "bob/../.." the program folder again.
    for (const QString& name : QStringList{"..", "bob/..", "bob/../..", "bob\u200B"}) {
        EXPECT_FALSE(RemoveUser(Folder.Path, accounts, name)) << name;
        EXPECT_TRUE(Notices.Take().join('|').startsWith("用户名" + name + "不能用作目录名")) << name;
    }
    EXPECT_EQ(TreeOf(Folder.Path), everything);
}

TEST_F(Login, ARegistrationCutShortLeavesNoCopyOfTheAccounts) {
    // These accounts come before the copies are made: a copy of an empty table would not be found
    // by FilesHoldingAccounts, and the checks below would prove nothing. They are added to the
    // table alone, so neither has a folder.
    for (const char* name : {"alice", "bob"})
        ASSERT_TRUE(Accounts().AddUser(name, "secret"));
    // What an earlier version left when it was killed while registering the fixture's user: whole copies of the
    // shared database, with every account's hash.
    for (const QString& draft : {Folder.DatabasePath + ".new", Folder.UserFolder + "/temp.mdb.new"})
        ASSERT_TRUE(QFile::copy(GetSharedDatabasePath(Folder.Path), draft));

    Dialog.reset();
    // At the first step the folder exists but no account does, so the registration has to be
    // undone. At the second the account is stored, so it has to be completed.
    for (const AccountStep step : {AccountStep::FolderMade, AccountStep::AccountAdded}) {
        const QString name = step == AccountStep::FolderMade ? "carol" : "dave";
        KillAt(step, [&](const AccountStepHook& hook) {
            CUserInfoTable accounts = Accounts();
            RegisterUser(Folder.Path, accounts, name, "secret", Folder.Password, hook);
        });
        // Checked before the next start can tidy up: even at the moment of the kill, no database
        // in the new user's place holds an account.
        EXPECT_THAT(FilesHoldingAccounts(Folder.Path + "/Database/" + name, Folder.Password), IsEmpty());
    }
    EXPECT_THAT(FilesHoldingAccounts(Folder.Path, Folder.Password), SizeIs(2)) << "the earlier version's drafts";

    // The next start finishes the registration whose account was stored, and removes every draft.
    Show();
    EXPECT_THAT(FilesHoldingAccounts(Folder.Path, Folder.Password), IsEmpty());
    // carol's unfinished folder is gone and dave's is complete. alice and bob are missing here
    // because they were added without folders.
    EXPECT_THAT(QDir(Folder.Path + "/Database").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                ElementsAre("dave", Folder.UserName));
    EXPECT_THAT(QDir(Folder.UserFolder).entryList(QDir::Files), ElementsAre(Folder.UserName + ".mdb"));
    EXPECT_THAT(QDir(GetUserFolderPath(Folder.Path, "dave")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                ElementsAre("dave.mdb", "temp.mdb", "Video"));
    Register("carol", "secret", "secret");
    EXPECT_THAT(Notices.Take(), IsEmpty());
    // alice, bob and dave, then carol, who registered last: row 2 is dave, whose registration the
    // start completed.
    ASSERT_EQ(Users().count(), 4);
    Users().SetCurSel(2);
    Try("secret", "loginButton");
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Dialog->GetUserName(), "dave");
}

TEST_F(Login, ARemovalCutShortNeverHandsTheDataToTheNextUserOfTheName) {
    // In the first case the account outlives the kill and its folder has to come back. In the
    // second the account is gone and its data must go too, before anyone takes the name again.
    for (const AccountStep step : {AccountStep::FolderMovedAside, AccountStep::AccountDeleted}) {
        Show();
        Register("carol", "old", "old");
        const QString folder = GetUserFolderPath(Folder.Path, "carol");
        QFile mine(folder + "/carol private.ravenfold");
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("[Experiment]") > 0);
        mine.close();
        // Taken after the private file is written, so that the comparison after the restart covers
        // that file as well.
        const QStringList tree = TreeOf(folder);

        Dialog.reset();
        KillAt(step, [&](const AccountStepHook& hook) {
            CUserInfoTable accounts = Accounts();
            RemoveUser(Folder.Path, accounts, "carol", hook);
        });
        Show();
        Register("carol", "new", "new");
        if (step == AccountStep::FolderMovedAside) {
            // The account was never deleted: the old carol keeps her folder, and nobody else gets the name.
            EXPECT_THAT(Notices.Take(), ElementsAre("该用户名已被注册"));
            EXPECT_EQ(TreeOf(folder), tree);
            Try("new", "loginButton");
            EXPECT_NE(Dialog->result(), QDialog::Accepted);
            Try("old", "removeUserButton");
            EXPECT_EQ(Notices.Take().last(), "用户名:carol 注销成功");
        } else {
            EXPECT_THAT(Notices.Take(), IsEmpty());
            // Looked for in the new folder and then in the whole program folder, so that old data
            // left under another name would be found too.
            EXPECT_FALSE(QFile::exists(folder + "/carol private.ravenfold"));
            EXPECT_THAT(TreeOf(Folder.Path).filter("carol private"), IsEmpty());
            Try("new", "removeUserButton");
            EXPECT_EQ(Notices.Take().last(), "用户名:carol 注销成功");
        }
        // Both branches end by removing carol, which leaves the database folder as it was at
        // first, and the next round can register her again.
        EXPECT_THAT(QDir(Folder.Path + "/Database").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                    ElementsAre(Folder.UserName));
    }
}

TEST_F(Login, NoNameThatTheProgramGivesItsOwnFilesIsRegistered) {
    // As an earlier version registered it: a user whose folder's name begins as the pending folders' names do.
    ASSERT_TRUE(Accounts().AddUser(".ravenfold-pending-1", "secret"));
    const QString early = GetUserFolderPath(Folder.Path, ".ravenfold-pending-1");
    ASSERT_TRUE(QDir().mkpath(early + "/Video") &&
                QFile::copy(Folder.DatabasePath, early + "/.ravenfold-pending-1.mdb"));
    ASSERT_TRUE(QFile::copy(Folder.DatabasePath, early + "/temp.mdb"));
    Show();
    const QStringList everything = TreeOf(Folder.Path);

    // A user's database is named after the user, so "temp" would share its file with the temp.mdb
    // that lies in the same folder. "TEMP" and ".Ravenfold-seal" show that the comparison ignores
    // case.
    for (const char* const text : {".ravenfold-pending-", ".ravenfold-pending-2", ".Ravenfold-seal", "temp", "TEMP"}) {
        const QString name = text;
        Register(name, "a", "a");
        EXPECT_THAT(
            Notices.Take(),
            ElementsAre(QString("用户名“%1”已被程序占用:程序用这个名称命名自己的文件或目录,请换一个用户名").arg(name)))
            << name;
        // The same names are given to RegisterUser directly, so the refusal does not depend on the
        // dialog's own check.
        CUserInfoTable accounts = Accounts();
        EXPECT_FALSE(RegisterUser(Folder.Path, accounts, name, "a", Folder.Password)) << name;
        Notices.Take();
    }
    Show();
    // The account that already has such a name keeps its folder through both starts, and the
    // refused names have left nothing behind.
    EXPECT_EQ(TreeOf(Folder.Path), everything);
    EXPECT_EQ(CountAccounts(GetSharedDatabasePath(Folder.Path), Folder.Password), 1);
    EXPECT_THAT(Notices.Take(), IsEmpty());
}

TEST_F(Login, ARemovalCutShortPutsTheFolderBackWhateverElseItsPendingFolderHolds) {
    Register("carol", "secret", "secret");
    const QString database = Folder.Path + "/Database", folder = GetUserFolderPath(Folder.Path, "carol");
    const QStringList tree = TreeOf(folder);
    const auto cutShort = [&] {
        Dialog.reset();
        KillAt(AccountStep::FolderMovedAside, [&](const AccountStepHook& hook) {
            CUserInfoTable accounts = Accounts();
            RemoveUser(Folder.Path, accounts, "carol", hook);
        });
        const QStringList pending = QDir(database).entryList({".ravenfold-pending-*"}, QDir::Dirs | QDir::Hidden);
        // Gives an empty path unless exactly one pending folder is there, so that the steps that
        // use it fail instead of acting on a folder picked by chance.
        return pending.size() == 1 ? database + '/' + pending.front() : QString();
    };

    // What a file manager leaves in a folder it has shown.
    QString pending = cutShort();
    QFile directory(pending + "/.directory");
    ASSERT_TRUE(directory.open(QIODevice::WriteOnly) && directory.write("[Desktop Entry]\n") > 0);
    directory.close();
    // The first start puts the folder back and drops the pending one with the extra file in it.
    // The second shows that nothing is left to do and that nothing is said.
    for (int start = 0; start < 2; ++start) {
        Show();
        EXPECT_EQ(TreeOf(folder), tree);
        EXPECT_FALSE(QFile::exists(pending));
        EXPECT_THAT(Notices.Take(), IsEmpty());
    }

    // Its place taken meanwhile: it is kept where it is, and named.
    pending = cutShort();
    // An empty folder is enough to block the way back: it is neither replaced nor merged.
    ASSERT_TRUE(QDir().mkdir(folder));
    const QStringList aside = TreeOf(pending);
    // The notice returns at each start for as long as the conflict lasts, and the folder set aside
    // does not change meanwhile.
    for (int start = 0; start < 2; ++start) {
        Show();
        EXPECT_EQ(TreeOf(pending), aside);
        EXPECT_THAT(
            Notices.Take(),
            ElementsAre(QString("用户carol的目录保存在%1中,而%2已被占用,请由实验室确认后手动处理")
                            .arg(QDir::toNativeSeparators(pending + "/carol"), QDir::toNativeSeparators(folder))));
    }
    EXPECT_EQ(Users().count(), 1);
}

TEST_F(Login, AFolderThatTheProgramDidNotSetAsideForTheUserNeverBecomesTheirs) {
    Register("carol", "old", "old");
    const QString database = Folder.Path + "/Database", folder = GetUserFolderPath(Folder.Path, "carol");
    QFile mine(folder + "/carol private.ravenfold");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("[Experiment]") > 0);
    mine.close();
    // The old carol's removal is cut short, and her account is then deleted and made again by hand.
    Dialog.reset();
    KillAt(AccountStep::FolderMovedAside, [&](const AccountStepHook& hook) {
        CUserInfoTable accounts = Accounts();
        RemoveUser(Folder.Path, accounts, "carol", hook);
    });
    // The name is the same but the account is another one, so the name alone must not be enough to
    // give the old folder to the new carol.
    ASSERT_TRUE(Accounts().DeleteUser("carol") && Accounts().AddUser("carol", "new"));
    const QString old =
        database + '/' + QDir(database).entryList({".ravenfold-pending-*"}, QDir::Dirs | QDir::Hidden).value(0);

    // Folders of the pending folders' shape that the program never made.
    const QString planted = database + "/.ravenfold-pending-Ab12Cd", renamed = database + "/.ravenfold-pending-zzzzzz";
    ASSERT_TRUE(QDir().mkpath(planted + "/carol/Video") &&
                QFile::copy(Folder.DatabasePath, planted + "/carol/carol.mdb"));
    // The old carol's pending folder under another name, with whatever the program wrote beside her folder.
    ASSERT_TRUE(QDir().mkpath(renamed + "/carol") && QFile::copy(Folder.DatabasePath, renamed + "/carol/carol.mdb"));
    // Copies the files beside the user's folder, the seal among them, so that this folder differs
    // from the real one in its own name. A seal that was merely copied must not be accepted.
    for (const QString& written : QDir(old).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(old + '/' + written, renamed + '/' + written));
    const QStringList everything = TreeOf(Folder.Path);
    for (int start = 0; start < 2; ++start) {
        Show();
        EXPECT_EQ(TreeOf(Folder.Path), everything);
        // One notice for each of the three pending folders, the old carol's, the planted one and
        // the renamed one, and the same again at the second start.
        EXPECT_THAT(Notices.Take(), SizeIs(3));
    }
    EXPECT_FALSE(QFile::exists(folder));
    // The new carol has no folder, and is told so rather than let in.
    Try("new", "loginButton");
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    EXPECT_THAT(Notices.Take(), ElementsAre("数据库文件" + folder +
                                            "/carol.mdb不存在,未在其位置新建任何文件;"
                                            "请从备份中放回该文件"));
}

TEST_F(Login, APendingFolderThatMayHoldAUsersDataIsKeptAndTold) {
    const QString database = Folder.Path + "/Database";
    const auto pendingFolders = [&] {
        return QDir(database).entryList({".ravenfold-pending-*"}, QDir::Dirs | QDir::Hidden);
    };
    // What the laboratory does with the folder that a cut-short change left, and what it is told then.
    struct Case {
        const char* what;
        AccountStep cut;
        std::function<void(const QString& pending, const QString& user)> handle;
        QString told;  ///< With the pending folder and the user's name.
    };
    // Renames the user's folder inside the pending one, so that the program no longer finds it
    // under the name it expects.
    const auto rename = [](const QString& pending, const QString& user) {
        ASSERT_TRUE(QDir(pending).rename(user, user + "-old"));
    };
    const Case cases[] = {
        {"renamed, as the notice of its taken place asks", AccountStep::FolderMovedAside,
         [&](const QString& pending, const QString& user) {
             const QString folder = GetUserFolderPath(Folder.Path, user);
             // Takes the user's place first, so that this start gives the notice that asks for
             // handling by hand. The place is freed again afterwards, leaving the renamed folder
             // as the only obstacle.
             ASSERT_TRUE(QDir().mkdir(folder));
             Show();
             EXPECT_THAT(Notices.Take(),
                         ElementsAre(QString("用户%1的目录保存在%2中,而%3已被占用,请由实验室确认后手动处理")
                                         .arg(user, pending + '/' + user, folder)));
             rename(pending, user);
             ASSERT_TRUE(QDir(folder).removeRecursively());
         },
         "%1是本程序为用户%2移出的目录,其中的%2-old可能是该用户的数据,已原样保留,请由实验室确认后手动处理"},
        {"renamed", AccountStep::FolderMovedAside, rename,
         "%1是本程序为用户%2移出的目录,其中的%2-old可能是该用户的数据,已原样保留,请由实验室确认后手动处理"},
        {"renamed after the account was deleted", AccountStep::AccountDeleted, rename,
         "%1中的%2-old可能是用户的数据,本程序不能确认它是自己留下的,已原样保留,请由实验室确认后手动处理"},
        {"without its seal", AccountStep::AccountDeleted,
         [](const QString& pending, const QString&) { ASSERT_TRUE(QFile::remove(pending + "/.ravenfold-seal")); },
         "%1中的%2可能是用户的数据,本程序不能确认它是自己留下的,已原样保留,请由实验室确认后手动处理"},
    };
    for (const auto& [what, cut, handle, told] : cases) {
        SCOPED_TRACE(what);
        const QString user = "carol";
        Show();
        Register(user, "secret", "secret");
        QFile mine(GetUserFolderPath(Folder.Path, user) + "/旷场实验.ravenfold");
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("[Experiment]") > 0);
        mine.close();
        Dialog.reset();
        KillAt(cut, [&](const AccountStepHook& hook) {
            CUserInfoTable accounts = Accounts();
            RemoveUser(Folder.Path, accounts, user, hook);
        });
        ASSERT_THAT(pendingFolders(), SizeIs(1));
        const QString pending = database + '/' + pendingFolders().front();
        handle(pending, user);
        const QStringList kept = TreeOf(pending);
        // Makes sure that the user's file is still inside when the starts run. Without it, an
        // unchanged tree would say nothing about data being kept.
        ASSERT_THAT(kept.filter("旷场实验.ravenfold"), SizeIs(1));
        for (int start = 0; start < 2; ++start) {
            Show();
            EXPECT_EQ(TreeOf(pending), kept);
            EXPECT_THAT(Notices.Take(), ElementsAre(QString(told).arg(pending, user)));
        }
        // The laboratory takes it away.
        ASSERT_TRUE(QDir(pending).removeRecursively());
        // A cut before the deletion leaves the account in the table, and the next round could not
        // register the name. After the later cut it is already gone.
        if (cut == AccountStep::FolderMovedAside) {
            ASSERT_TRUE(Accounts().DeleteUser(user));
        }
    }
}

TEST_F(Login, NamesThatReadAlikeOnTheListAreOneAccount) {
    const QString existing[] = {"caf\u00E9", "TOM", "bob", "alice", "fiona", "山崎", "ABC", "ooo", "Olga", "王小明"};
    for (const QString& name : existing)
        Register(name, "secret", "secret");
    ASSERT_THAT(Notices.Take(), IsEmpty());
    const auto lookalike = [](const QString& name, const QString& account) {
        return "用户名“" + name + "”与已注册的用户名“" + account + "”看起来一样";
    };
    // An empty refusal means that the name must be accepted without a notice. "cafe" with a
    // combining accent is the same name as the stored "café" once composed, hence "already
    // registered"; the others are different names that only look alike, and the notice tells which
    // account they resemble.
    const std::pair<QString, QString> cases[] = {{"cafe\u0301", "该用户名已被注册"},
                                                 {"ТОМ", lookalike("ТОМ", "TOM")},
                                                 {"ΤΟΜ", lookalike("ΤΟΜ", "TOM")},
                                                 {"b\u0585b", lookalike("b\u0585b", "bob")},
                                                 {"\U0001D5BAlice", lookalike("\U0001D5BAlice", "alice")},
                                                 {"ａｌｉｃｅ", lookalike("ａｌｉｃｅ", "alice")},
                                                 {"\u0430lice", lookalike("\u0430lice", "alice")},
                                                 {"\uFB01ona", lookalike("\uFB01ona", "fiona")},
                                                 {"山\uFA11", lookalike("山\uFA11", "山崎")},
                                                 {"ᎪᏴᏟ", lookalike("ᎪᏴᏟ", "ABC")},
                                                 {"ꓮꓐꓚ", lookalike("ꓮꓐꓚ", "ABC")},
                                                 {"ⲟⲟⲟ", lookalike("ⲟⲟⲟ", "ooo")},
                                                 {"\u0301bob", "用户名不能以附加在前一个字上的符号"},
                                                 {"\u0301", "用户名不能以附加在前一个字上的符号"},
                                                 // Names that show differently, each of one script or not, and a name
                                                 // typed decomposed, which is kept composed.
                                                 {"Ольга", ""},
                                                 {"王小红", ""},
                                                 {"tom", ""},
                                                 {"Ελένη", ""},
                                                 {"张 三", ""},
                                                 {"Jose\u0301", ""}};
    for (const auto& [name, refusal] : cases) {
        Register(name, "a", "a");
        const QString told = Notices.Take().join('|');
        EXPECT_TRUE(refusal.isEmpty() ? told.isEmpty() : told.startsWith(refusal)) << name << ": " << told;
    }
    // The ten existing names and the six with an empty refusal make sixteen.
    EXPECT_EQ(Users().count(), std::size(existing) + 6);
    // The name was typed as "Jose" and a combining accent, and its folder carries the composed
    // form. The refused decomposed name has no folder.
    EXPECT_TRUE(QFileInfo(GetUserFolderPath(Folder.Path, "Jos\u00E9")).isDir());
    EXPECT_FALSE(QFile::exists(GetUserFolderPath(Folder.Path, "cafe\u0301")));

    // The same rule for a registration that no dialog checked, and the length before the rules of folder names.
    CUserInfoTable accounts = Accounts();
    const std::pair<QString, QString> unchecked[] = {{"cafe\u0301", "该用户名已被注册"},
                                                     {"ΤΟΜ", lookalike("ΤΟΜ", "TOM")},
                                                     {"ａｌｉｃｅ", lookalike("ａｌｉｃｅ", "alice")},
                                                     {"\u0301bob", "用户名不能以附加在前一个字上的符号"},
                                                     {"a/" + QString(237, u'b'), "用户名过长"}};
    for (const auto& [name, refusal] : unchecked) {
        // RegisterUser gives the same refusals without the dialog. The last name is both too long
        // and holds a slash, and the answer has to be about its length.
        EXPECT_FALSE(RegisterUser(Folder.Path, accounts, name, "a", Folder.Password)) << name;
        const QString told = Notices.Take().join('|');
        EXPECT_TRUE(told.startsWith(refusal)) << name << ": " << told;
    }
    EXPECT_EQ(CountAccounts(GetSharedDatabasePath(Folder.Path), Folder.Password), std::size(existing) + 6);
}

TEST_F(Login, AccountsOfLookalikeNamesFromEarlierVersionsStayListedAndRemovable) {
    // Stored before any rule told them apart: only a new account is refused.
    CUserInfoTable accounts = Accounts();
    // The second name is in Cyrillic letters and shows like the first; the third begins with a
    // combining mark. Registration would refuse both beside "TOM", so they are put into the table
    // directly.
    for (const char* name : {"TOM", "ТОМ", "\u0301bob"}) {
        ASSERT_TRUE(accounts.AddUser(name, "secret"));
        // With the folder and the database that its registration made from the shared one.
        const QString folder = GetUserFolderPath(Folder.Path, name);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(GetSharedDatabasePath(Folder.Path), folder + '/' + name + ".mdb"));
    }
    Show();
    ASSERT_EQ(Users().count(), 3);
    EXPECT_THAT(Notices.Take(), IsEmpty());

    // Row 1 is the Cyrillic name. The notice has to name that one, and the login below shows that
    // TOM, who looks the same on the list, has kept the account and the folder.
    Users().SetCurSel(1);
    Try("secret", "removeUserButton");
    EXPECT_EQ(Notices.Take().last(), "用户名:ТОМ 注销成功");
    Show();
    EXPECT_EQ(Users().count(), 2);
    Users().SetCurSel(0);
    Try("secret", "loginButton");
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
}
