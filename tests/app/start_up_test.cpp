/*
 * Tests what the program shows and returns when it starts. Each test makes a fresh program folder,
 * plants one condition in it, such as a held lock or missing settings, and then starts the
 * program. RunModal takes the blocking call and a list of steps, one for each modal window in the
 * order they come up, so the list itself checks the order of the messages. Most tests call
 * InitInstance inside the test process, and ExitInstance follows even where it returned false. One
 * test runs the real program instead and judges it by its exit code and output.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>

#include <gtest/gtest.h>

#include "app/ravenfold_app.h"
#include "base/own_files.h"
#include "persistence/user_info_table.h"
#include "support/modal_driver.h"
#include "support/ordinary_user.h"
#include "support/test_workspace.h"

namespace {

// Only the beginning is compared, since some messages go on with a path or a reason. The cast to a
// reference throws when the window is no message box, so a login window cannot pass for a notice.
// The text is captured by value because the step runs after the caller's temporary is gone.
ModalStep ReadNotice(const QString& start) {
    return [start](QWidget& box) {
        EXPECT_TRUE(dynamic_cast<QMessageBox&>(box).text().startsWith(start));
        Click(box, "okButton");
    };
}

}  // namespace

TEST(StartUp, ASecondCopyIsTurnedAwayUntilTheFirstHasGone) {
    const TestProgramFolder folder;
    // Makes a new application on the same folder each time. InitInstance returns false both for a
    // refused copy and for a login closed without logging in, so only the step tells which of the
    // two happened.
    const auto run = [&](ModalStep step) {
        CRavenfoldApp app(folder.Path);
        RunModal(
            [&] {
                EXPECT_FALSE(app.InitInstance());
                app.ExitInstance();
            },
            {std::move(step)});
    };
    // Held in an optional so that reset() can release the lock in the middle of the test.
    std::optional<SingleInstance> first(folder.Path);
    run(ReadNotice("本程序的另外一个实例正在运行..."));
    first.reset();
    run([](QWidget& login) {
        EXPECT_EQ(login.windowTitle(), "用户登录");
        login.close();
    });
}

TEST(StartUp, NoCopyStartsWhileTheLockCannotBeTaken) {
    const TestProgramFolder folder;
    // A folder at the lock's path keeps a lock file from being created or opened there.
    const QString lock = folder.Path + "/VELDORANKEST";
    ASSERT_TRUE(QDir().mkpath(lock));
    // The second round shows that a refused start changes nothing that would let the next one
    // through: it gets the same refusal.
    for (int copy = 0; copy < 2; ++copy) {
        std::optional<CRavenfoldApp> app(folder.Path);
        RunModal([&] { EXPECT_FALSE(app->InitInstance()); },
                 {ReadNotice("无法取得防止程序同时运行两次的锁文件" + lock + ":" + lock + "是一个文件夹")});
        app->ExitInstance();
    }
}

TEST(StartUp, SaysInChineseWhyTheLockCannotBeTaken) {
    // Each plant returns false if it could not set up its condition, which stops the test before
    // it checks anything. Both conditions must lead to the same text.
    const std::pair<const char*, std::function<bool(const QString& folder)>> cases[] = {
        {"a lock of mode 000",
         [](const QString& folder) {
             QFile lock(folder + "/VELDORANKEST");
             return lock.open(QIODevice::WriteOnly) && lock.setPermissions({});
         }},
        {"a program folder that cannot be written",
         [](const QString& folder) { return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner); }},
    };
    for (const auto& [what, plant] : cases) {
        SCOPED_TRACE(what);
        const TestProgramFolder folder;
        ASSERT_TRUE(plant(folder.Path));
        // Root is not held back by permission bits, so under root neither condition would cause a
        // refusal; the lock is therefore tried through AsOrdinaryUser.
        const QString refusal = AsOrdinaryUser(folder.Path, [&] { return SingleInstance(folder.Path).GetRefusal(); });
        EXPECT_EQ(refusal, "无法取得防止程序同时运行两次的锁文件" + folder.Path +
                               "/VELDORANKEST:本程序没有建立或打开它的权限;请恢复本程序对程序文件夹和此文件的读写权限。"
                               "为免两个程序同时改动同一份数据,本程序不启动");
        // Deleting entries from a folder needs write permission on it, so the owner gets it back
        // before the test folder goes out of scope.
        QFile::setPermissions(folder.Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(StartUp, TellsOfAnUnsavedExperimentOrOfAMarkerThatCannotBeReadBeforeTheMainWindowShows) {
    // Opening a FIFO for reading blocks until someone opens it for writing, so a start that simply
    // opened the marker would hang here.
    const auto fifo = [](const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
    const auto file = [](const QByteArray& text) {
        return [text](const QString& path) {
            QFile marker(path);
            return marker.open(QIODevice::WriteOnly) && marker.write(text) == text.size();
        };
    };
    const QString unreadable = "提示:临时文件temp.ravenfold无法读取:";
    // An empty function keeps the marker that the experiment itself left; the others replace it.
    // In each message %1 is filled with the marker's path later. The last row writes
    // kMaxSettingsBytes + 1 blanks and expects 4097 in the text, so it holds only while the limit
    // is 4096; whoever changes the limit must change the text too.
    const std::vector<std::tuple<const char*, std::function<bool(const QString&)>, QString>> markers = {
        {"the experiment's own", {}, "提示:上次试验由于未知原因未正确保存"},
        {"FIFO", fifo, unreadable + "%1不是普通文件"},
        {"folder", [](const QString& path) { return QDir().mkdir(path); }, unreadable + "%1是一个文件夹"},
        {"without an id", file("[Experiment]\r\nUser=小王\r\n"), unreadable + "%1中没有实验的编号"},
        {"too large", file(QByteArray(kMaxSettingsBytes + 1, ' ')), unreadable + "文件%1有4097字节"},
    };
    for (const auto& [kind, plant, told] : markers) {
        SCOPED_TRACE(kind);
        // An experiment that is begun and closed without being saved leaves its marker in the
        // user's folder. This object must outlive the application below, which starts in the same
        // folder.
        TestWorkspace earlier;
        earlier->NewExperiment();
        earlier.Close();
        const TestProgramFolder& folder = earlier.Folder;
        const QString marker = CExperimentFile::MarkerPathIn(folder.UserFolder);
        // Removing the old marker has to succeed, which also proves that the experiment had left
        // one.
        ASSERT_TRUE(!plant || (QFile::remove(marker) && plant(marker)));
        CUserInfoTable(GetSharedDatabasePath(folder.Path), folder.Password).AddUser(folder.UserName, "secret");

        CRavenfoldApp app(folder.Path);
        // The notice comes after the login but while InitInstance is still running. The result is
        // true: an unreadable marker is reported and does not stop the start.
        RunModal([&] { EXPECT_TRUE(app.InitInstance()); }, {[](QWidget& login) {
                                                                TypeOver(login, "passwordEdit", "secret");
                                                                Click(login, "loginButton");
                                                            },
                                                            ReadNotice(QString(told).arg(marker))});
        app.ExitInstance();
    }
}

TEST(StartUp, SaysThatTheDatabasesNeedTheirOwnSettings) {
    const TestProgramFolder folder;
    QFile::remove(folder.Path + "/Ravenfold.ini");
    CRavenfoldApp app(folder.Path);
    // Two windows follow each other: the failed database is reported first, then the login opens
    // all the same. The false result comes with closing that login.
    RunModal([&] { EXPECT_FALSE(app.InitInstance()); },
             {ReadNotice("无法打开数据库" + GetSharedDatabasePath(folder.Path)), [](QWidget& login) {
                  EXPECT_EQ(login.windowTitle(), "用户登录");
                  login.close();
              }});
    app.ExitInstance();
}

TEST(StartUp, ARefusedStartEndsWithAFailingStatusAndAClosedLoginWithNone) {
    // As a shell or a service manager sees it, not as the program names it.
    constexpr int kFailing = 1;
    struct Case {
        const char* start;
        std::function<bool(const QString& folder)> plant;
        QString told;  ///< How the first message begins.
        int status;
    };
    // Plays the other copy, from within the test process. It stands outside the loop because the
    // first case's plant fills it through its capture, and the lock must still be held while the
    // program runs.
    std::optional<SingleInstance> other;
    const Case cases[] = {
        {"another copy runs", [&](const QString& folder) { return other.emplace(folder).GetRefusal().isEmpty(); },
         "本程序的另外一个实例正在运行...", kFailing},
        {"the lock file is a folder", [](const QString& folder) { return QDir().mkpath(folder + "/VELDORANKEST"); },
         "无法取得防止程序同时运行两次的锁文件", kFailing},
        {"the settings are a folder",
         [](const QString& folder) {
             // The order matters: a folder cannot be made while a file of the same name is there.
             return QFile::remove(folder + "/Ravenfold.ini") && QDir().mkpath(folder + "/Ravenfold.ini");
         },
         "无法读取程序的设置:", kFailing},
        // The login opens all the same, and lists nobody.
        {"the settings are missing", [](const QString& folder) { return QFile::remove(folder + "/Ravenfold.ini"); },
         "无法打开数据库", kFailing},
        {"the login is closed", [](const QString&) { return true; }, "", 0}};
    for (const auto& [start, plant, told, status] : cases) {
        SCOPED_TRACE(start);
        const TestProgramFolder folder;
        ASSERT_TRUE(plant(folder.Path));
        QProcess run;
        run.start(PROGRAM_RUN, {folder.Path});
        // A program that hangs fails here after 30 seconds instead of blocking the whole run.
        ASSERT_TRUE(run.waitForFinished(30'000));
        // An exit code means something only after a normal exit, so this is checked before it.
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), status) << run.readAllStandardError().toStdString();
        // The messages are separated by null characters, so one that contains line breaks stays a
        // single entry.
        const QStringList said = QString::fromUtf8(run.readAllStandardOutput()).split(QChar(0), Qt::SkipEmptyParts);
        EXPECT_TRUE(told.isEmpty() ? said.isEmpty() : !said.isEmpty() && said[0].startsWith(told)) << said.join('\n');
        // Releases the first case's lock before its folder goes out of scope at the end of the
        // round.
        other.reset();
    }
}

TEST(StartUp, ALoginWithoutItsDatabaseListsNoRecording) {
    const TestProgramFolder folder;
    CUserInfoTable(GetSharedDatabasePath(folder.Path), folder.Password).AddUser(folder.UserName, "secret");
    const QString recording = folder.UserFolder + "/Video/2026/03/09/实验一_对照组-动物 1-1.avi";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(recording).path()));
    // Opening for writing creates an empty file, and the temporary QFile closes it at once. The
    // file's name and its dated path are all that the test needs.
    ASSERT_TRUE(QFile(recording).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::remove(folder.DatabasePath));

    // The database's own failure is told once, at the login, which stays; no recording is taken for one that no
    // trial names.
    CRavenfoldApp app(folder.Path);
    RunModal([&] { EXPECT_FALSE(app.InitInstance()); }, {[&](QWidget& login) {
                 TypeOver(login, "passwordEdit", "secret");
                 // The click does not return until the notice it opens is closed, so a second
                 // RunModal, inside the login's own step, has to answer that notice.
                 RunModal([&] { Click(login, "loginButton"); },
                          {ReadNotice("数据库文件" + folder.DatabasePath + "不存在")});
                 EXPECT_TRUE(login.isVisible());
                 login.close();
             }});
    app.ExitInstance();
}
