#include "base/text.h"
#include "persistence/experiment_file.h"
#include "persistence/user_info_table.h"
#include "store_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

QByteArray ContentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ProgramFolder, IsSetUpOnceWithAPrivateRandomPassword) {
    const TestProgramFolder folder;
    const QString settings = folder.Path + "/Ravenfold.ini";
    EXPECT_THAT(ContentOf(settings).toStdString(), testing::MatchesRegex("\\[Database\\]\r\nPassword=[a-z]{12}\r\n"));
    EXPECT_FALSE(QFile::permissions(settings) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther));
    EXPECT_NE(folder.Password, TestProgramFolder().Password);
    EXPECT_THAT(QDir(folder.Path).entryList(QDir::Files), ElementsAre("Ravenfold.ini", "Ravenfold.mdb"));

    const QByteArray database = ContentOf(GetSharedDatabasePath(folder.Path));
    EXPECT_FALSE(database.contains("TrackRecord"));
    EXPECT_EQ(InitProgramFolder(folder.Path), std::nullopt);
    EXPECT_EQ(ContentOf(GetSharedDatabasePath(folder.Path)), database);
    EXPECT_EQ(ReadDatabasePassword(folder.Path), folder.Password);
}

TEST(ProgramFolder, NeverGetsANewPasswordBesideExistingData) {
    const TestProgramFolder folder;
    const QString shared = GetSharedDatabasePath(folder.Path);
    QFile::remove(shared);
    ASSERT_EQ(InitProgramFolder(folder.Path), std::nullopt);
    EXPECT_TRUE(CDbConnection(shared, folder.Password).IsOpen());

    QFile::remove(folder.Path + "/Ravenfold.ini");
    EXPECT_TRUE(InitProgramFolder(folder.Path));
    QFile::remove(shared);
    EXPECT_TRUE(InitProgramFolder(folder.Path)) << "a user's database is still there";
    EXPECT_THAT(QDir(folder.Path).entryList(QDir::Files), IsEmpty());
}

TEST(Connection, ThatCannotOpenSaysSoOnceAndThenFailsEveryOperation) {
    const TestProgramFolder folder;
    const QString missing = folder.Path + "/missing.mdb";
    const std::pair<QString, QString> cases[] = {
        {folder.DatabasePath, "wrongletters"}, {folder.DatabasePath, ""}, {missing, folder.Password}};
    for (const auto& [path, password] : cases) {
        NoticeRecorder notices;
        CDbConnection connection(path, password);
        EXPECT_THAT(notices.Take(), SizeIs(1));
        EXPECT_FALSE(CExperimentResultTable(connection).CreateExperiment());
        EXPECT_THAT(CPlatformStore(connection).GetPlatformNames(), IsEmpty());
        EXPECT_THAT(notices.Take(), ElementsAre("读取表ExperimentResult失败", "读取表PlatformSetting失败"));
    }
    EXPECT_FALSE(QFile::exists(missing));
}

using DatabaseTest = StoreTest;

TEST_F(DatabaseTest, AStepThatFailsIsUndoneAloneUnlessItTookTheTransactionAlong) {
    for (const bool lost : {false, true}) {
        Db.Connection.Execute("DELETE FROM ExperimentResult");
        Db.Refuse("UPDATE ON ExperimentResult", lost ? "ROLLBACK" : "ABORT");
        int outer = 0, inner = 0;
        const bool committed = Db.Connection.Atomically(u"outer", [&] {
            Db.Connection.Assign(outer, 1);
            EXPECT_FALSE(Db.Connection.Atomically(u"inner", [&] {
                Db.Connection.Assign(inner, 1);
                return Db.Experiments.CreateExperiment()->SaveName();
            }));
            Db.Experiments.CreateExperiment();
        });
        EXPECT_EQ(committed, !lost);
        EXPECT_EQ(Db.CountRows("ExperimentResult"), lost ? 0 : 1);
        EXPECT_EQ(std::pair(outer, inner), std::pair(lost ? 0 : 1, 0));
        EXPECT_EQ(Notices.Take().first(), "修改实验名称异常");
        Db.Allow();
    }
}

TEST_F(DatabaseTest, AccountsAreKeptByExactNameWithSaltedHashes) {
    CUserInfoTable table(GetSharedDatabasePath(Folder.Path), Folder.Password);
    ASSERT_TRUE(table.AddUser("lin", kAwkward) && table.AddUser("Lin", kAwkward));
    EXPECT_FALSE(table.AddUser("lin", "other"));
    EXPECT_THAT(Notices.Take(), SizeIs(1));

    const auto users = CUserInfoTable(GetSharedDatabasePath(Folder.Path), Folder.Password).ListUsers();
    ASSERT_THAT(users, SizeIs(2));
    EXPECT_TRUE(users[0].password.startsWith("$argon2id$"));
    EXPECT_NE(users[0].password, users[1].password);
    EXPECT_TRUE(users[0].AcceptsPassword(kAwkward));
    EXPECT_FALSE(users[0].AcceptsPassword(kAwkward.trimmed()));
    EXPECT_FALSE((UserInfoRecord{"x", ""}.AcceptsPassword("")));

    EXPECT_FALSE(table.DeleteUser("LIN"));
    EXPECT_TRUE(table.DeleteUser("lin"));
    EXPECT_THAT(table.ListUsers(), ElementsAre(testing::Field(&UserInfoRecord::name, "Lin")));
}

TEST_F(DatabaseTest, AnExperimentKeepsItsOwnTextsAndEmptyGroupsStayEmpty) {
    CExperiment experiment = Db.Experiments.CreateExperiment().value();
    const CExperiment other = Db.Experiments.CreateExperiment().value();
    experiment.SetName(kAwkward);
    experiment.SetDescription("'; DROP TABLE Ruler; --\n第二行");
    Db.Groups.UpsertGroup(0, "对照组", 3, {});
    ASSERT_TRUE(experiment.SaveName() && experiment.SaveDescription() && experiment.SaveAnimalInfo(Db.Groups));

    const StoredExperiment stored = Db.Experiments.OpenExperiment(experiment.id).value();
    EXPECT_EQ(stored.Experiment.name, kAwkward);
    EXPECT_EQ(stored.Experiment.description, experiment.description);
    EXPECT_THAT(stored.Experiment.time.toStdString(), testing::MatchesRegex("[0-9]{14}"));
    EXPECT_EQ(stored.Groups.GetGroupAnimalCount("对照组"), 3);
    EXPECT_EQ(Db.Experiments.OpenExperiment(other.id)->Experiment.name, "");
    EXPECT_FALSE(Db.Experiments.OpenExperiment(0) || Db.Experiments.UpdateName(0, "x"));

    ASSERT_TRUE(experiment.SaveAnimalInfo({}));
    EXPECT_THAT(Db.Experiments.OpenExperiment(experiment.id)->Groups.GetGroups(), IsEmpty());
}

TEST_F(DatabaseTest, AStagingFileStartsFromNothingAndItsFailureIsReported) {
    const CExperiment experiment = Db.Experiments.CreateExperiment().value();
    const QString staging = Folder.UserFolder + "/AnimalInfo.txt";
    CIniFile("[AnimalGroup]\nGroupNum=1\n[Group0]\nGroupName=Left by a crash").Save(staging);
    ASSERT_TRUE(experiment.SaveAnimalInfo({}));
    EXPECT_EQ(Db.Query("SELECT AnimalInfo FROM ExperimentResult"), "[AnimalGroup]\r\nGroupNum=0\r\n");
    EXPECT_THAT(QDir(Folder.UserFolder).entryList(QDir::Files), ElementsAre("小王.mdb"));

    QDir().mkdir(staging);
    EXPECT_FALSE(experiment.SaveAnimalInfo({}));
    EXPECT_THAT(Notices.Take(), ElementsAre("保存动物信息或轨迹数据信息异常"));
}

TEST(ExperimentFile, RemovesOnlyItsOwnMarkerAndOnlyOnceItIsWritten) {
    const QTemporaryDir folder;
    const QString marker = folder.filePath("temp.ravenfold");
    const ExperimentPointer seventh{7, "小王", "20260131140509"};
    const QByteArray seventhText =
        "[Experiment]\r\nKey=7\r\nUser=" + ToCodePage(u"小王") + "\r\nTime=20260131140509\r\n";
    CExperimentFile file(folder.path());
    ASSERT_TRUE(file.WriteMarker(seventh));

    file.SetFilePath(folder.filePath("missing/a.ravenfold"));
    EXPECT_FALSE(file.Save(seventh) || file.IsSaved());
    file.SetFilePath(folder.filePath("./temp.ravenfold"));
    EXPECT_TRUE(file.Save(seventh));
    file.SetFilePath(folder.filePath("a.ravenfold"));
    EXPECT_TRUE(file.Save({8, "小王", "20260131150000"}));
    EXPECT_EQ(ContentOf(marker), seventhText);

    EXPECT_TRUE(file.Save(seventh));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(ContentOf(folder.filePath("a.ravenfold")), seventhText);
}

TEST(ExperimentFile, ReadsOnlyTheIdOfARowWithWhatElseTheFileNames) {
    const QTemporaryDir folder;
    const QString path = folder.filePath("x.ravenfold");
    const std::pair<QByteArray, std::optional<ExperimentPointer>> cases[] = {
        {"[Experiment]\r\nKey=7\r\n", ExperimentPointer{7, "", ""}},
        {"[experiment]\nkey = 12 \nUSER=\"" + ToCodePage(u" 小王 ") + "\"\ntime=20260131140509",
         ExperimentPointer{12, " 小王 ", "20260131140509"}},
        {"", std::nullopt},
        {"[Other]\r\nKey=1\r\n", std::nullopt},
        {"[Experiment]\r\nUser=xw\r\n", std::nullopt},
        {"[Experiment]\r\nKey=abc\r\n", std::nullopt},
        {"[Experiment]\r\nKey=5x\r\n", std::nullopt},
        {"[Experiment]\r\nKey=0\r\n", std::nullopt},
        {"[Experiment]\r\nKey=-3\r\n", std::nullopt},
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR=\xff[", 19), std::nullopt}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(text) == text.size());
        written.close();
        CExperimentFile file(folder.path(), path);
        ASSERT_EQ(file.Load(), expected.has_value());
        EXPECT_EQ(file.IsSaved(), expected.has_value());
        EXPECT_EQ(file.GetExperimentId(), expected ? expected->Id : -1);
        if (expected) {
            EXPECT_EQ(file.GetPointer().UserName, expected->UserName);
            EXPECT_EQ(file.GetPointer().Time, expected->Time);
        }
    }

    const ExperimentPointer written{3, "  李 四 ", "20260131140509"};
    ASSERT_TRUE(CExperimentFile(folder.path(), path).Save(written));
    CExperimentFile file(folder.path(), path);
    ASSERT_TRUE(file.Load());
    EXPECT_EQ(file.GetPointer().UserName, written.UserName);
    for (const QString& nothing : {folder.path(), folder.filePath("missing.ravenfold")}) {
        EXPECT_FALSE(CExperimentFile(folder.path(), nothing).Load());
        EXPECT_FALSE(QFile::exists(folder.filePath("missing.ravenfold")));
    }
}

}  // namespace
