#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "app/ravenfold_app.h"
#include "persistence/user_info_table.h"
#include "support/modal_driver.h"
#include "support/test_workspace.h"

namespace {

ModalStep ReadNotice(const QString& start) {
    return [start](QWidget& box) {
        EXPECT_TRUE(dynamic_cast<QMessageBox&>(box).text().startsWith(start));
        Click(box, "okButton");
    };
}

}  // namespace

TEST(StartUp, ASecondCopyIsTurnedAwayUntilTheFirstHasGone) {
    const TestProgramFolder folder;
    const auto run = [&](ModalStep step) {
        CRavenfoldApp app(folder.Path);
        RunModal(
            [&] {
                EXPECT_FALSE(app.InitInstance());
                app.ExitInstance();
            },
            {std::move(step)});
    };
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
    const QString lock = folder.Path + "/VELDORANKEST";
    ASSERT_TRUE(QDir().mkpath(lock));
    for (int copy = 0; copy < 2; ++copy) {
        std::optional<CRavenfoldApp> app(folder.Path);
        RunModal([&] { EXPECT_FALSE(app->InitInstance()); },
                 {ReadNotice("无法取得防止程序同时运行两次的锁文件" + lock + ":" + lock + "是一个文件夹")});
        app->ExitInstance();
    }
}

TEST(StartUp, TellsOfAnUnsavedExperimentBeforeTheMainWindowShows) {
    TestWorkspace earlier;
    earlier->NewExperiment();
    earlier.Close();
    const TestProgramFolder& folder = earlier.Folder;
    CUserInfoTable(GetSharedDatabasePath(folder.Path), folder.Password).AddUser(folder.UserName, "secret");

    CRavenfoldApp app(folder.Path);
    RunModal([&] { EXPECT_TRUE(app.InitInstance()); }, {[](QWidget& login) {
                                                            TypeOver(login, "passwordEdit", "secret");
                                                            Click(login, "loginButton");
                                                        },
                                                        ReadNotice("提示:上次试验由于未知原因未正确保存")});
    app.ExitInstance();
}

TEST(StartUp, SaysThatTheDatabasesNeedTheirOwnSettings) {
    const TestProgramFolder folder;
    QFile::remove(folder.Path + "/Ravenfold.ini");
    CRavenfoldApp app(folder.Path);
    RunModal([&] { EXPECT_FALSE(app.InitInstance()); },
             {ReadNotice("无法打开数据库" + GetSharedDatabasePath(folder.Path)), [](QWidget& login) {
                  EXPECT_EQ(login.windowTitle(), "用户登录");
                  login.close();
              }});
    app.ExitInstance();
}

TEST(StartUp, ALoginWithoutItsDatabaseListsNoRecording) {
    const TestProgramFolder folder;
    CUserInfoTable(GetSharedDatabasePath(folder.Path), folder.Password).AddUser(folder.UserName, "secret");
    const QString recording = folder.UserFolder + "/Video/2026/03/09/实验一_对照组-动物 1-1.avi";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(recording).path()));
    ASSERT_TRUE(QFile(recording).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::remove(folder.DatabasePath));

    // The database's own failure is told, and no recording is taken for one that no trial names.
    CRavenfoldApp app(folder.Path);
    RunModal([&] { EXPECT_TRUE(app.InitInstance()); },
             {[](QWidget& login) {
                  TypeOver(login, "passwordEdit", "secret");
                  Click(login, "loginButton");
              },
              ReadNotice("数据库文件" + folder.DatabasePath + "不存在"), ReadNotice("读取表PlatformSetting失败")});
    app.ExitInstance();
}
