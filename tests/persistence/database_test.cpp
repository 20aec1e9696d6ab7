/*
 * Checks the program folder, the encrypted connection, the tables above it and the experiment
 * files against real files on disk, often by spoiling one thing and then looking at what is said
 * and what is left behind. Tests of the folder and the connection build a TestProgramFolder of
 * their own, while those on DatabaseTest share the fixture's Db, Folder and Notices. Failures show
 * up in return values and in the texts a NoticeRecorder gathers, so a recorder has to exist before
 * the call it observes, and Take is expected to yield just what came since the previous Take. Most
 * expected texts are spelled out here, so a changed message needs a change on both sides.
 */
#include <chrono>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QDirIterator>

#include <sqlcipher/sqlite3.h>

#include "base/own_files.h"
#include "base/text.h"
#include "persistence/experiment_file.h"
#include "persistence/user_info_table.h"
#include "store_fixture.h"
#include "support/ordinary_user.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

TEST(ProgramFolder, IsSetUpOnceWithAPrivateRandomPassword) {
    const TestProgramFolder folder;
    const QString settings = folder.Path + "/Ravenfold.ini";
    // MatchesRegex has to match the whole content, so one section, one key, twelve lower-case
    // letters and CRLF line ends are all that the settings file may hold.
    EXPECT_THAT(ContentOf(settings).toStdString(), testing::MatchesRegex("\\[Database\\]\r\nPassword=[a-z]{12}\r\n"));
    EXPECT_FALSE(QFile::permissions(settings) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther));
    EXPECT_NE(folder.Password, TestProgramFolder().Password);
    EXPECT_THAT(QDir(folder.Path).entryList(QDir::Files), ElementsAre("Ravenfold.ini", "Ravenfold.mdb"));

    const QByteArray database = ContentOf(GetSharedDatabasePath(folder.Path));
    // SQLite keeps the text of each CREATE TABLE in its schema pages, so a table name found among
    // the raw bytes would show that the file was written unencrypted.
    EXPECT_FALSE(database.contains("TrackRecord"));
    // The folder is already set up, so this second call has to succeed without changing anything:
    // the same database bytes and the same password are required afterwards.
    EXPECT_EQ(InitProgramFolder(folder.Path), std::nullopt);
    EXPECT_EQ(ContentOf(GetSharedDatabasePath(folder.Path)), database);
    EXPECT_EQ(ReadDatabasePassword(folder.Path), folder.Password);
}

TEST(ProgramFolder, NeverGetsANewPasswordBesideExistingData) {
    const TestProgramFolder folder;
    const QString shared = GetSharedDatabasePath(folder.Path);
    // With the settings kept and just the shared database gone, setup may make the database again,
    // but under the password already on record; the open two lines below proves that.
    QFile::remove(shared);
    ASSERT_EQ(InitProgramFolder(folder.Path), std::nullopt);
    EXPECT_TRUE(CDbConnection(shared, folder.Password).IsOpen());

    QFile::remove(folder.Path + "/Ravenfold.ini");
    // The result is an optional problem text, so true means refused. A fresh password would not
    // open the databases that exist, first the shared one and, after the next removal, the one
    // that belongs to a user.
    EXPECT_TRUE(InitProgramFolder(folder.Path));
    QFile::remove(shared);
    EXPECT_TRUE(InitProgramFolder(folder.Path)) << "a user's database is still there";
    // QDir::Files lists the top level alone, so the user's database further down does not count.
    // An empty list shows that neither refused call left new settings or a new shared database.
    EXPECT_THAT(QDir(folder.Path).entryList(QDir::Files), IsEmpty());
}

TEST(ProgramFolder, SaysWhatStandsAtTheDatabasesPlaceWhetherTheSettingsAreThereOrNot) {
    // Each entry joins the end of the expected message to a function that puts the wrong kind of
    // object at the database's path. The symbolic link leads to a name that does not exist, so a
    // check that follows links would take the place for empty.
    const std::pair<const char*, std::function<bool(const QString&)>> plants[] = {
        {" is a FIFO, a device or a socket, not a file",
         [](const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {" is a folder, not a file", [](const QString& path) { return QDir().mkdir(path); }},
        {" is a symbolic link; nothing is written through a link",
         [](const QString& path) { return QFile::link(path + ".elsewhere", path); }},
    };
    for (const auto& [problem, plant] : plants) {
        for (const bool withSettings : {true, false}) {
            SCOPED_TRACE(std::string(problem) + (withSettings ? ", with settings" : ", without settings"));
            const TestProgramFolder folder;
            const QString database = GetSharedDatabasePath(folder.Path), settings = folder.Path + "/Ravenfold.ini";
            // The real database has to go first, since the plant needs its name. The folder of
            // user databases goes too, because a user's database without settings is a reason for
            // refusal in itself and would hide the one tested here.
            ASSERT_TRUE(QFile::remove(database) && QDir(folder.Path + "/Database").removeRecursively());
            if (!withSettings) {
                ASSERT_TRUE(QFile::remove(settings));
            }
            ASSERT_TRUE(plant(database));
            EXPECT_EQ(InitProgramFolder(folder.Path), database + problem);
            // A refusal must come before anything is written: settings that were there stay, and
            // settings that were missing are not created.
            EXPECT_EQ(QFile::exists(settings), withSettings);
        }
    }
}

TEST(Connection, ThatCannotOpenSaysSoOnceAndThenFailsEveryOperation) {
    const TestProgramFolder folder;
    const QString missing = folder.Path + "/missing.mdb";
    const std::pair<QString, QString> cases[] = {
        {folder.DatabasePath, "wrongletters"}, {folder.DatabasePath, ""}, {missing, folder.Password}};
    for (const auto& [path, password] : cases) {
        NoticeRecorder notices;
        CDbConnection connection(path, password);
        // The constructor reports the failure once. Taking the notice here empties the recorder,
        // so the later check sees just what the two operations add, in the order in which they
        // ran.
        EXPECT_THAT(notices.Take(), SizeIs(1));
        EXPECT_FALSE(CExperimentResultTable(connection).CreateExperiment());
        EXPECT_THAT(CPlatformStore(connection).GetPlatformNames(), IsEmpty());
        // Every later failure names the file that did not open.
        const QString closed = "数据库" + QFileInfo(path).absoluteFilePath() + "没有打开,无法读取表";
        EXPECT_THAT(notices.Take(), ElementsAre(closed + "ExperimentResult", closed + "PlatformSetting"));
    }
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(Connection, NamesAMissingDatabaseAndMakesNothingInItsPlace) {
    const TestProgramFolder folder;
    const QString missing = folder.UserFolder + "/missing.mdb";
    // Hidden entries are listed as well, so a leftover with a leading dot would also make the
    // later comparison fail.
    const QStringList before = QDir(folder.UserFolder).entryList(QDir::AllEntries | QDir::Hidden);
    NoticeRecorder notices;
    EXPECT_FALSE(CDbConnection(missing, folder.Password).IsOpen());
    EXPECT_THAT(notices.Take(),
                ElementsAre("数据库文件" + missing + "不存在,未在其位置新建任何文件;请从备份中放回该文件"));
    EXPECT_EQ(QDir(folder.UserFolder).entryList(QDir::AllEntries | QDir::Hidden), before);
}

TEST(Connection, OpensNothingButARegularFile) {
    const TestProgramFolder folder;
    // The link leads to a sound database and the right password is used, so a refusal can only
    // come from the link itself. The FIFO has no other end, so code that opened it to read could
    // wait for a writer that never comes.
    const QString link = folder.Path + "/link.mdb", fifo = folder.Path + "/fifo.mdb";
    ASSERT_TRUE(QFile::link(folder.DatabasePath, link) && mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const std::pair<QString, QString> cases[] = {
        {link, "是一个符号链接"}, {fifo, "不是普通文件"}, {folder.UserFolder, "是一个文件夹"}};
    for (const auto& [path, refusal] : cases) {
        NoticeRecorder notices;
        EXPECT_FALSE(CDbConnection(path, folder.Password).IsOpen());
        const QStringList texts = notices.Take();
        ASSERT_THAT(texts, SizeIs(1));
        EXPECT_TRUE(texts[0].startsWith(path + refusal)) << texts[0];
    }
}

/// What SQLite itself finds of the database: "ok" and its count of experiments, or its error.
QString IntegrityOf(const QString& path, const QString& password) {
    NoticeRecorder notices;
    CDbConnection connection(path, password);
    // OpenTable reports trouble by throwing DbError, which is turned into text here. The caller
    // can then compare the state before and after as plain strings, whether the database was
    // readable or not.
    try {
        DbStatement check = connection.OpenTable(u"", "PRAGMA integrity_check", kProviderText);
        DbStatement count = connection.OpenTable(u"", "SELECT count(*) FROM ExperimentResult", kProviderText);
        // Each statement is stepped once. A sound database gives the single row "ok", so one
        // without experiments yields "ok 0"; a damaged one yields the first problem found in place
        // of "ok".
        return check.Next() && count.Next() ? check.GetText(0) + ' ' + count.GetText(0) : "no rows";
    } catch (const DbError& error) {
        return error.Text;
    }
}

TEST(Connection, WritesNoJournalThroughALinkIntoAnotherUsersFolder) {
    const TestProgramFolder folder;
    const QString other = folder.Path + "/Database/小李/小李.mdb";
    // The copy is taken before the stores open the original, so it is a complete database under
    // the same password. That lets IntegrityOf read it, and its count stays at 0 while the
    // original gains an experiment.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()) && QFile::copy(folder.DatabasePath, other));
    const QString link = folder.DatabasePath + "-journal";
    NoticeRecorder notices;
    Stores db(folder);
    // One write succeeds before the link is planted, which shows that the connection works and
    // that the refusal further down is due to the link.
    ASSERT_TRUE(db.Experiments.CreateExperiment());
    const QString before = IntegrityOf(other, folder.Password);
    ASSERT_EQ(before, "ok 0");

    // Planted while the program runs: where the user's next write would make its journal.
    ASSERT_TRUE(QFile::link(other + "-journal", link));
    // The link points to the journal name of the other database. Followed, it would put this
    // user's pages beside that file, where SQLite could take them for an unfinished transaction
    // and roll them back into the wrong database.
    EXPECT_FALSE(db.Experiments.CreateExperiment());
    const QString refusal = link + "是一个符号链接,本程序不通过链接读写文件。这是数据库" + folder.DatabasePath +
                            "的日志文件的位置,请将它移走";
    EXPECT_THAT(notices.Take(), ElementsAre(refusal));
    // A new connection has to give the same refusal as the one that was already open, so the check
    // is needed both when opening and before a write.
    EXPECT_FALSE(CDbConnection(folder.DatabasePath, folder.Password).IsOpen());
    EXPECT_THAT(notices.Take(), ElementsAre(refusal));

    // QDir::System makes the listing include broken links and special files, so nothing that was
    // created beside the other database can be overlooked.
    EXPECT_THAT(QDir(QFileInfo(other).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                ElementsAre("小李.mdb"));
    EXPECT_EQ(IntegrityOf(other, folder.Password), before);
    EXPECT_EQ(KindAt(link), PathKind::Link);
}

/// Another program that holds the database open in its write-ahead log mode, in a process of its own, until it goes.
class LogModeHolder {
public:
    // Returns only after the child has reported through the ready pipe, so the database is already
    // held when the caller goes on. The done pipe runs the other way and carries no data; closing
    // its write end is the signal to leave.
    LogModeHolder(const QString& path, const QString& password) {
        int ready[2], done[2];
        if (pipe(ready) != 0 || pipe(done) != 0)
            throw std::runtime_error("no pipe");
        Child = fork();
        if (Child == 0) {
            close(ready[0]);
            // The child must give up its own copy of the write end. Otherwise its read on the done
            // pipe would never meet the end of the stream, and the parent would wait for it
            // forever.
            close(done[1]);
            sqlite3* database = nullptr;
            sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READWRITE, nullptr);
            const QByteArray key = password.toUtf8();
            sqlite3_key(database, key.constData(), static_cast<int>(key.size()));
            // BEGIN alone takes no lock in SQLite; the SELECT after it starts the read transaction
            // that keeps the database in use. The byte sent to the parent is 1 only if all of the
            // statements succeeded.
            const char held =
                sqlite3_exec(database, "PRAGMA journal_mode = WAL; BEGIN; SELECT count(*) FROM sqlite_master", nullptr,
                             nullptr, nullptr) == SQLITE_OK;
            char byte = 0;
            if (write(ready[1], &held, 1) == 1)
                (void)!read(done[0], &byte, 1);
            // Leaves without running exit handlers or flushing buffers inherited from the test
            // program, which would otherwise act a second time in the child.
            _exit(0);
        }
        // With this end closed in the parent, a child that dies before it reports makes the read
        // below return 0 rather than block.
        close(ready[1]);
        close(done[0]);
        Done = done[1];
        char held = 0;
        if (read(ready[0], &held, 1) != 1 || !held)
            ADD_FAILURE() << "the other program holds nothing";
        close(ready[0]);
    }
    ~LogModeHolder() {
        // The order matters: closing the pipe ends the child's read and lets it exit, and waitpid
        // then collects it. Waiting first would block both processes.
        close(Done);
        waitpid(Child, nullptr, 0);
    }

private:
    pid_t Child = -1;
    int Done = -1;
};

TEST(Connection, ThatCannotUseAFileNamesItAndSaysWhatIsWrongWithIt) {
    // Lives outside the cases because Spoil fills it and returns before the connection is tried; a
    // holder local to that function would have let go of the database by then.
    std::optional<LogModeHolder> holder;
    // One way to make a database unusable. Fault is the text that must follow directly after the
    // named file, so a message that blames another file fails even if its wording is right.
    struct Unusable {
        const char* What;
        /// Spoils a file of the folder, and returns the database to open and the file to be named.
        std::function<std::pair<QString, QString>(const TestProgramFolder&)> Spoil;
        const char* Fault;
    };
    const auto journal = [](const TestProgramFolder& folder) { return folder.DatabasePath + "-journal"; };
    // Sets the mode of a file or folder, first creating a one-byte file if nothing is there. The
    // mode comes last because a file of mode 000 could not be opened for that write.
    const auto withMode = [](const QString& path, mode_t mode) {
        QFile file(path);
        if (!QFile::exists(path) && !(file.open(QIODevice::WriteOnly) && file.write("x") == 1))
            throw std::runtime_error("cannot write " + path.toStdString());
        file.close();
        return chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    const Unusable cases[] = {
        {"a user's database of mode 000",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(withMode(folder.DatabasePath, 0));
             return std::pair(folder.DatabasePath, folder.DatabasePath);
         },
         "没有读写权限"},
        {"the shared database of mode 000",
         [&](const TestProgramFolder& folder) {
             const QString shared = GetSharedDatabasePath(folder.Path);
             EXPECT_TRUE(withMode(shared, 0));
             return std::pair(shared, shared);
         },
         "没有读写权限"},
        {"a journal of mode 000",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(withMode(journal(folder), 0));
             return std::pair(folder.DatabasePath, journal(folder));
         },
         "没有读写权限"},
        {"a folder at the journal",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(QDir().mkdir(journal(folder)));
             return std::pair(folder.DatabasePath, journal(folder));
         },
         "是一个文件夹"},
        {"a FIFO at the log",
         [](const TestProgramFolder& folder) {
             const QString log = folder.DatabasePath + "-wal";
             EXPECT_EQ(mkfifo(QFile::encodeName(log).constData(), 0600), 0);
             return std::pair(folder.DatabasePath, log);
         },
         "不是普通文件"},
        {"a link at the shared index",
         [](const TestProgramFolder& folder) {
             const QString index = folder.DatabasePath + "-shm";
             EXPECT_TRUE(QFile::link(folder.Path + "/Ravenfold.ini", index));
             return std::pair(folder.DatabasePath, index);
         },
         "是一个符号链接"},
        {"a second name of another file at the journal",
         [&](const TestProgramFolder& folder) {
             const QString elsewhere = folder.Path + "/elsewhere";
             QFile file(elsewhere);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
             file.close();
             EXPECT_EQ(link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(journal(folder)).constData()),
                       0);
             return std::pair(folder.DatabasePath, journal(folder));
         },
         "还有别的名字(硬链接)"},
        {"a folder without the right to write",
         [&](const TestProgramFolder& folder) {
             // Mode 0555 still lets the database be found and read, but no new entry can be made
             // in the folder, and SQLite needs to create its journal there.
             EXPECT_TRUE(withMode(folder.UserFolder, 0555));
             return std::pair(folder.DatabasePath, folder.UserFolder);
         },
         "没有写入权限"},
        {"a user's folder of mode 000",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(withMode(folder.UserFolder, 0));
             return std::pair(folder.DatabasePath, folder.UserFolder);
         },
         "没有访问权限"},
        {"a FIFO at the user's folder",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(QDir(folder.UserFolder).removeRecursively());
             EXPECT_EQ(mkfifo(QFile::encodeName(folder.UserFolder).constData(), 0600), 0);
             return std::pair(folder.DatabasePath, folder.UserFolder);
         },
         "不是文件夹,数据库"},
        {"a file at the user's folder",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(QDir(folder.UserFolder).removeRecursively() && withMode(folder.UserFolder, 0600));
             return std::pair(folder.DatabasePath, folder.UserFolder);
         },
         "不是文件夹,数据库"},
        {"a link at the user's folder, to no folder",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(QDir(folder.UserFolder).removeRecursively() &&
                         QFile::link(folder.DatabasePath, folder.UserFolder));
             return std::pair(folder.DatabasePath, folder.UserFolder);
         },
         "是一个符号链接,不是文件夹"},
        {"a text file at the database",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(CIniFile("[Experiment]\nKey=1").Save(folder.DatabasePath + ".text") &&
                         QFile::remove(folder.DatabasePath) &&
                         QFile::rename(folder.DatabasePath + ".text", folder.DatabasePath));
             return std::pair(folder.DatabasePath, folder.DatabasePath);
         },
         "是一个文本文件,不是数据库"},
        {"an empty database",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(QFile::resize(folder.DatabasePath, 0));
             return std::pair(folder.DatabasePath, folder.DatabasePath);
         },
         "是空的(0字节)"},
        {"a database cut within a page",
         [&](const TestProgramFolder& folder) {
             // SQLite pages are powers of two of at least 512 bytes, so a cut of 100 always leaves
             // a partial page. With pages of 4096 bytes, a file of 40960 becomes 40860: nine pages
             // and 3996 bytes.
             EXPECT_TRUE(QFile::resize(folder.DatabasePath, QFileInfo(folder.DatabasePath).size() - 100));
             return std::pair(folder.DatabasePath, folder.DatabasePath);
         },
         "不是整数个数据库页"},
        {"an unencrypted database",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(QFile::remove(folder.DatabasePath));
             sqlite3* plain = nullptr;
             sqlite3_open(QFile::encodeName(folder.DatabasePath).constData(), &plain);
             // Opening a new file writes nothing by itself. Creating a table forces the first
             // page, with its readable header, onto the disk.
             EXPECT_EQ(sqlite3_exec(plain, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(plain);
             return std::pair(folder.DatabasePath, folder.DatabasePath);
         },
         "是未加密的SQLite数据库"},
        {"a second name of the database, as a linked backup makes it",
         [&](const TestProgramFolder& folder) {
             EXPECT_TRUE(QDir().mkpath(folder.Path + "/backup"));
             // SQLite derives the journal's name from the path used to open the database. Two
             // names for one file therefore mean two journals, and a program using one name would
             // not find the unfinished transaction left under the other.
             EXPECT_EQ(link(QFile::encodeName(folder.DatabasePath).constData(),
                            QFile::encodeName(folder.Path + "/backup/小王.mdb").constData()),
                       0);
             return std::pair(folder.DatabasePath, folder.DatabasePath);
         },
         "还有别的名字(硬链接)"},
        {"another program that holds the database in its log mode",
         [&](const TestProgramFolder& folder) {
             holder.emplace(folder.DatabasePath, folder.Password);
             return std::pair(folder.DatabasePath, folder.DatabasePath);
         },
         "正被另一个程序使用"},
    };
    for (const Unusable& unusable : cases) {
        SCOPED_TRACE(unusable.What);
        const TestProgramFolder folder;
        const auto [database, named] = unusable.Spoil(folder);
        // Opened through AsOrdinaryUser because root is not stopped by permission bits, which
        // would void the cases with changed modes. The result comes back as one string: the
        // notices joined by line breaks, plus a further line if the connection opened after all.
        const QString said = AsOrdinaryUser(folder.Path, [&, database = database] {
            NoticeRecorder notices;
            const CDbConnection connection(database, folder.Password);
            return notices.Take().join('\n') + (connection.IsOpen() ? "\nopened" : "");
        });
        EXPECT_TRUE(said.contains(named + unusable.Fault)) << said;
        // A line break would mean a second notice or the added "opened", so this one check covers
        // both "said once" and "did not open".
        EXPECT_FALSE(said.contains('\n')) << said;
        // Ends the other process, if this case started one, before the folder it works in is
        // destroyed at the end of the round.
        holder.reset();
    }
}

TEST(ProgramFolder, RefusesASharedDatabaseThatDoesNotOpenAsOne) {
    const std::pair<const char*, std::function<bool(const QString&)>> cases[] = {
        {" does not open with the password in Ravenfold.ini",
         [](const QString& path) {
             QFile file(path);
             if (!file.open(QIODevice::WriteOnly))
                 return false;
             // Fills the file with fixed noise that is the same in every run: 0 gives 0, 1 gives
             // 138, 2 gives 25. As 251 is prime and does not divide 7919, all values from 0 to 250
             // occur before the sequence repeats.
             for (int byte = 0; byte < 8192; ++byte)
                 file.putChar(static_cast<char>(byte * 7919 % 251));
             return true;
         }},
        {" is empty", [](const QString& path) { return QFile::resize(path, 0); }},
        {" cannot be read and written by this user",
         [](const QString& path) { return chmod(QFile::encodeName(path).constData(), 0) == 0; }},
    };
    for (const auto& [problem, spoil] : cases) {
        SCOPED_TRACE(problem);
        const TestProgramFolder folder;
        const QString shared = GetSharedDatabasePath(folder.Path);
        ASSERT_TRUE(spoil(shared));
        const QByteArray before = ContentOf(shared);
        EXPECT_TRUE(AsOrdinaryUser(folder.Path, [&] {
                        // An empty optional means that setup accepted the database; "none" stands
                        // for it and cannot match the expected start, so acceptance fails the
                        // test.
                        return InitProgramFolder(folder.Path).value_or("none");
                    }).startsWith(shared + problem));
        EXPECT_EQ(ContentOf(shared), before);
    }
}

TEST(Connection, WithAWrongOrMissingKeyPointsToTheSettingsThatBelongToTheDatabase) {
    const TestProgramFolder folder;
    const QString noise = folder.Path + "/noise.mdb";
    QFile file(noise);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // At 4096 bytes the file is not expected to meet the refusal for a database cut within a page.
    // It has to reach the same message as a wrong password, which sends the reader to the settings
    // file.
    for (int byte = 0; byte < 4096; ++byte)
        file.putChar(static_cast<char>(byte * 7919 % 251));
    file.close();
    // Pages of random bytes are what a database under another key is.
    const std::pair<QString, QString> cases[] = {
        {folder.DatabasePath, "wrongletters"}, {folder.DatabasePath, ""}, {noise, folder.Password}};
    for (const auto& [path, password] : cases) {
        NoticeRecorder notices;
        EXPECT_FALSE(CDbConnection(path, password).IsOpen());
        const QStringList texts = notices.Take();
        ASSERT_THAT(texts, SizeIs(1));
        EXPECT_TRUE(texts[0].startsWith("无法打开数据库" + path) && texts[0].contains("Ravenfold.ini")) << texts[0];
    }
}

using DatabaseTest = StoreTest;

TEST_F(DatabaseTest, AStepThatFailsIsUndoneAloneUnlessItTookTheTransactionAlong) {
    // Runs once with ABORT, which undoes the failing statement and leaves the transaction open,
    // and once with ROLLBACK, where SQLite drops the whole transaction. In the first round the
    // outer step can still commit; in the second it must report failure.
    for (const bool lost : {false, true}) {
        Db.Connection.Execute("DELETE FROM ExperimentResult");
        Db.Refuse("UPDATE ON ExperimentResult", lost ? "ROLLBACK" : "ABORT");
        int outer = 0, inner = 0;
        const bool committed = Db.Connection.Atomically(u"outer", [&] {
            // Assign ties a variable in memory to the step: if the step is undone, the old value
            // returns. The expected pairs are 1 and 0 when only the inner step fails, and 0 and 0
            // when the transaction is lost.
            Db.Connection.Assign(outer, 1);
            EXPECT_FALSE(Db.Connection.Atomically(u"inner", [&] {
                Db.Connection.Assign(inner, 1);
                // The insert succeeds and the update that saves the name is refused, so undoing
                // the inner step has to take away a row that was already written.
                return Db.Experiments.CreateExperiment()->SaveName();
            }));
            // In the lost round this runs after SQLite has ended the transaction. A row inserted
            // now would be committed on its own, and the expected count of 0 rules that out.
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

    // A second table object reads the accounts back, so the checks apply to what was stored and
    // not to anything the first object may still hold.
    const auto users = CUserInfoTable(GetSharedDatabasePath(Folder.Path), Folder.Password).ListUsers().value();
    ASSERT_THAT(users, SizeIs(2));
    EXPECT_TRUE(users[0].password.startsWith("$argon2id$"));
    // Both accounts have the same password, so equal hashes would mean that no separate salt was
    // used.
    EXPECT_NE(users[0].password, users[1].password);
    EXPECT_TRUE(users[0].AcceptsPassword(kAwkward));
    EXPECT_FALSE(users[0].AcceptsPassword(kAwkward.trimmed()));
    // A record without a hash must accept nothing; a plain comparison of two empty texts would let
    // the empty password in.
    EXPECT_FALSE((UserInfoRecord{"x", ""}.AcceptsPassword("")));

    EXPECT_FALSE(table.DeleteUser("LIN"));
    EXPECT_TRUE(table.DeleteUser("lin"));
    EXPECT_THAT(table.ListUsers().value(), ElementsAre(testing::Field(&UserInfoRecord::name, "Lin")));
}

TEST(UserNames, ThatHoldInvisibleCharactersAreRefused) {
    // Covers zero-width characters, direction controls, tags, variation selectors, unassigned code
    // points, blanks that draw nothing and, in the last two, halves of a surrogate pair standing
    // alone. Such names could look the same as "alice" on the screen and still be different
    // accounts.
    const QString hidden[] = {"alice\u200B",
                              "\u202Eecila",
                              "a\u200Dlice",
                              "alice\u00AD",
                              "ali\uFEFFce",
                              "ali\u2066ce",
                              "alice\uFE0F",
                              "alice\U000E0041",
                              "alice\u0378",
                              "alice\uFDD0",
                              "ali\u3164ce",
                              "alice\u2028",
                              "alice\u2800",
                              "alice" + QString(QChar(0xD800)),
                              QString(QChar(0xDC00)) + "alice"};
    for (const QString& name : hidden)
        EXPECT_FALSE(UserInfoRecord::IsUsableName(name)) << QString::number(name.back().unicode(), 16);
    // The last name is one ideograph stored as two surrogates. The check has to judge whole code
    // points, since each half taken alone would be refused as in the list above.
    for (const char* name : {"alice", "张三", "Zoë", "ali ce", "\U00020000"})
        EXPECT_TRUE(UserInfoRecord::IsUsableName(name)) << name;
}

TEST_F(DatabaseTest, AnExperimentKeepsItsOwnTextsAndEmptyGroupsStayEmpty) {
    CExperiment experiment = Db.Experiments.CreateExperiment().value();
    // A second row that is never changed: its name must still be empty at the end, which shows
    // that the updates are bound to one id.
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
    // No row has the id 0, so opening it must give nothing and updating it must report failure
    // rather than pass as a change of no rows.
    EXPECT_FALSE(Db.Experiments.OpenExperiment(0) || Db.Experiments.UpdateName(0, "x"));

    // Saving an empty set has to remove the groups saved before, not leave them because there is
    // nothing to write.
    ASSERT_TRUE(experiment.SaveAnimalInfo({}));
    EXPECT_THAT(Db.Experiments.OpenExperiment(experiment.id)->Groups.GetGroups(), IsEmpty());
}

TEST_F(DatabaseTest, LongValuesComeBackWholeAndNamesKeepTheirLimit) {
    CExperiment experiment = Db.Experiments.CreateExperiment().value();
    const QString value = QString(300, u'鼠');  // 600 bytes in the code page
    const QString longName = QString(150, u'名');
    Db.Groups.SetAttributeNames({longName});
    Db.Groups.UpsertGroup(0, "对照组", 2, {value});
    // The second animal's value is one character longer than the first's, so values that were cut
    // or swapped between animals would be noticed.
    Db.Groups.FindAnimalByName("对照组-动物 2")->SetAttributeValues({value + "2"});
    ASSERT_TRUE(experiment.SaveAnimalInfo(Db.Groups));

    const CExprGroupSet groups = Db.Experiments.OpenExperiment(experiment.id).value().Groups;
    EXPECT_THAT(groups.FindAnimalByName("对照组-动物 1")->attributeValues, ElementsAre(value));
    EXPECT_THAT(groups.FindAnimalByName("对照组-动物 2")->attributeValues, ElementsAre(value + "2"));
    // The name went in with 150 characters and comes back with its first 129, while the values of
    // 300 and 301 characters above are kept whole.
    EXPECT_THAT(groups.GetAttributeNames(), ElementsAre(QString(129, u'名')));
}

/// The names of the files that appear in a folder while it is watched.
class FolderWatch {
public:
    // Reports entries that are created in the folder or renamed into it, not writes to files
    // already there. The non-blocking handle lets Take stop once the queue is empty instead of
    // waiting for the next event.
    explicit FolderWatch(const QString& folder)
        : Handle(inotify_init1(IN_NONBLOCK)),
          Watch(inotify_add_watch(Handle, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO)) {}
    ~FolderWatch() { close(Handle); }

    bool IsWatching() const { return Watch >= 0; }
    QStringList Take() const {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t size; (size = read(Handle, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                names << QFile::decodeName(event->name);
                // Events vary in length, as len counts the name together with its padding. A name
                // of 18 bytes is typically padded to 32, which with the 16 bytes of the header
                // makes a step of 48.
                at += sizeof(inotify_event) + event->len;
            }
        return names;
    }

private:
    // Has to stay declared before Watch, because members are initialised in this order and the
    // watch is added to this handle.
    int Handle;
    int Watch;
};

TEST_F(DatabaseTest, NoTextOfAnEncryptedColumnTouchesTheDiskInTheClear) {
    Db.Start();
    Db.Groups.UpsertGroup(0, "对照组", 2, {"机密"});
    CTrackRecord& trial = AddTrial(Db.Tracks, "对照组-动物 1");
    FinishTrial(Db.Tracks, trial, *Db.Platform, "左", RoamingTrack(50, 25));
    trial.EventLog.Add(EventKind::ManualKey, "理毛", 1, 2);

    // The watch starts after the trial has been prepared, so it covers the saves, the loading of
    // the events and the reopening, each of which could make a temporary file.
    const FolderWatch watch(Folder.UserFolder);
    ASSERT_TRUE(watch.IsWatching());
    ASSERT_TRUE(Db.Experiment->SaveAnimalInfo(Db.Groups) && Db.Save(trial));
    CPlatform other;
    other.SetName("另一个");
    AddNineCellArena(other, "左").EventKeys.Set(true, 'K', "理毛", "");
    ASSERT_TRUE(Db.Platforms.AddPlatform(other));
    ASSERT_TRUE(Db.Tracks.LoadEvents(trial));
    Reopened();
    // The rollback journal may appear any number of times, as SQLCipher encrypts the pages in it.
    // Any other name, such as a temporary file or a log, fails the test.
    EXPECT_THAT(watch.Take(), Each(QString("小王.mdb-journal")));
}

TEST_F(DatabaseTest, AnotherReaderOfTheFileDelaysASaveButDoesNotFailIt) {
    CExperiment experiment = Db.Experiments.CreateExperiment().value();
    sqlite3* reader = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(Folder.DatabasePath).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    const QByteArray key = Folder.Password.toUtf8();
    sqlite3_key(reader, key.constData(), static_cast<int>(key.size()));
    // The key has to be set before this first access. The SELECT then holds a shared lock until
    // COMMIT, and in rollback-journal mode a writer cannot finish its commit while such a lock
    // exists.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM ExperimentResult", nullptr, nullptr, nullptr),
              SQLITE_OK);

    // The reader ends its transaction while the save waits; a save that failed at once would find it still open.
    std::thread backup([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    });
    experiment.SetName("等待");
    EXPECT_TRUE(experiment.SaveName());
    // The thread uses the reader's handle, so it must be finished before the handle is closed.
    backup.join();
    sqlite3_close(reader);
    EXPECT_EQ(Db.Experiments.OpenExperiment(experiment.id)->Experiment.name, "等待");
}

TEST(ExperimentFile, RemovesOnlyItsOwnMarkerAndOnlyOnceItIsWritten) {
    const QTemporaryDir folder;
    const QString marker = folder.filePath("temp.ravenfold");
    const ExperimentPointer seventh{7, "小王", "20260131140509"};
    const QByteArray seventhText =
        "[Experiment]\r\nKey=7\r\nUser=" + ToCodePage(u"小王") + "\r\nTime=20260131140509\r\n";
    CExperimentFile file(folder.path());
    ASSERT_TRUE(file.WriteMarker(seventh));

    // The folder in this path does not exist, so the save fails; it must not count as saved, and
    // the marker written before has to survive.
    file.SetFilePath(folder.filePath("missing/a.ravenfold"));
    EXPECT_FALSE(file.Save(seventh) || file.IsSaved());
    // This is the marker's own path in another spelling. Code that compared the paths as plain
    // text would write the file and then delete it as a leftover marker.
    file.SetFilePath(folder.filePath("./temp.ravenfold"));
    EXPECT_TRUE(file.Save(seventh));
    file.SetFilePath(folder.filePath("a.ravenfold"));
    EXPECT_TRUE(file.Save({8, "小王", "20260131150000"}));
    // The eighth experiment was saved elsewhere, but the marker names the seventh, so it has to
    // remain with its content unchanged.
    EXPECT_EQ(ContentOf(marker), seventhText);

    // That file is the eighth's: only a save that the operator confirmed writes over it.
    EXPECT_FALSE(file.Save(seventh));
    EXPECT_TRUE(file.Save(seventh, nullptr, Overwrite::Confirmed));
    // Now the seventh experiment is safely in a file other than the marker, and only at this point
    // may the marker go.
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(ContentOf(folder.filePath("a.ravenfold")), seventhText);
}

TEST(ExperimentFile, ReadsOnlyTheIdOfARowWithWhatElseTheFileNames) {
    const QTemporaryDir folder;
    const QString path = folder.filePath("x.ravenfold");
    // The second case shows what the reader tolerates: any letter case, spaces around the equals
    // sign, bare line feeds and quotes that keep outer spaces. Ids such as "5x", 0 and -3 are
    // refused whole. The last text contains zero bytes, so its length of 19 is given explicitly.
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
        // After a failed load the object must not offer an id that could be taken for a row; -1 is
        // the value for "none".
        EXPECT_EQ(file.GetExperimentId(), expected ? expected->Id : -1);
        if (expected) {
            EXPECT_EQ(file.GetPointer().UserName, expected->UserName);
            EXPECT_EQ(file.GetPointer().Time, expected->Time);
        }
    }

    // The outer spaces belong to the user name. Reading them back unchanged requires the writer to
    // protect them, as the reader drops spaces that are not within quotes. The overwrite is
    // confirmed because the last case above left its file at this path.
    const ExperimentPointer written{3, "  李 四 ", "20260131140509"};
    ASSERT_TRUE(CExperimentFile(folder.path(), path).Save(written, nullptr, Overwrite::Confirmed));
    CExperimentFile file(folder.path(), path);
    ASSERT_TRUE(file.Load());
    EXPECT_EQ(file.GetPointer().UserName, written.UserName);
    // Neither a folder nor a missing file can be loaded, and the attempt must not create the
    // missing file.
    for (const QString& nothing : {folder.path(), folder.filePath("missing.ravenfold")}) {
        EXPECT_FALSE(CExperimentFile(folder.path(), nothing).Load());
        EXPECT_FALSE(QFile::exists(folder.filePath("missing.ravenfold")));
    }
}

}  // namespace
