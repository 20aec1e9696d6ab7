/*
 * Puts a FIFO, a link, a folder or an oversized file where the program expects one of its own
 * files, and checks that it refuses with a message naming the path. A table of sites pairs each
 * path with an action that makes the program use it; the one test runs every site with every plant
 * listed for it. Each run has its own workspace and its own target folder for links, and goes in a
 * fixed order: find the path, plant, act, check. A program that opened a FIFO carelessly would
 * block, so the test coming to an end is part of the result.
 */
#include <functional>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "app/single_instance.h"
#include "results/table/xls_export.h"
#include "support/model_builders.h"
#include "support/notice_recorder.h"
#include "support/printers.h"
#include "support/test_workspace.h"
#include "video/tembrol.h"

namespace {

/// What a colleague can leave at a path where the program expects one of its own files.
enum class Plant { Fifo, Link, BrokenLink, Folder, Huge };

// For files that the program reads whole, where size matters as well as kind.
constexpr Plant kAll[] = {Plant::Fifo, Plant::Link, Plant::BrokenLink, Plant::Folder, Plant::Huge};
/// Where a complete file replaces what was there, a large regular file is no danger.
constexpr Plant kNotFiles[] = {Plant::Fifo, Plant::Link, Plant::BrokenLink, Plant::Folder};
/// A video that the operator chose may be reached through a link.
constexpr Plant kNotReadable[] = {Plant::Fifo, Plant::Folder};

// The names stand in the order of the enumerators, whose value is the index, so a new plant needs
// its name at the same position.
const char* NameOf(Plant plant) {
    constexpr const char* kNames[] = {"FIFO", "link", "broken link", "folder", "huge file"};
    return kNames[static_cast<int>(plant)];
}

/// A place outside every user's folder that links lead to; nothing may be written there.
class Elsewhere {
public:
    // Throws when the target cannot be written, because fatal assertions cannot be used in a
    // constructor.
    Elsewhere() {
        QFile target(Target());
        if (!target.open(QIODevice::WriteOnly) || target.write(kContent) != kContent.size())
            throw std::runtime_error("cannot write the target");
    }

    QString Target() const { return Folder.filePath("target"); }
    // Nothing creates this path. A link to it dangles, and a write through that link would make
    // the file appear, which IsUntouched notices.
    QString Missing() const { return Folder.filePath("missing"); }
    bool IsUntouched() const {
        QFile target(Target());
        // Checks the content first and then that the target is still the only entry. The System
        // and Hidden filters bring in special files, dangling links and dot files, which a plain
        // listing leaves out.
        return target.open(QIODevice::ReadOnly) && target.readAll() == kContent &&
               QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden) ==
                   QStringList{"target"};
    }

private:
    // Laid out like the settings file, so a read that followed a link at the settings path would
    // return this password and fail the check there.
    static inline const QByteArray kContent = "[Database]\r\nPassword=abcdefghijkl\r\n";
    QTemporaryDir Folder;
};

void PlantAt(const QString& path, Plant plant, const Elsewhere& elsewhere) {
    // Clears a file that the workspace already put there, such as the database or the settings;
    // mkfifo and link fail on a path that is taken.
    QFile::remove(path);
    // mkfifo takes bytes, and some of the names are not ASCII, so the path is converted to the
    // encoding of the file system.
    const QByteArray name = QFile::encodeName(path);
    bool planted = false;
    switch (plant) {
    case Plant::Fifo:
        planted = ::mkfifo(name.constData(), 0600) == 0;
        break;
    case Plant::Link:
        planted = QFile::link(elsewhere.Target(), path);
        break;
    case Plant::BrokenLink:
        planted = QFile::link(elsewhere.Missing(), path);
        break;
    case Plant::Folder:
        // The folder gets an entry inside, so it cannot simply be removed like an empty one.
        planted = QDir().mkpath(path + "/inside");
        break;
    case Plant::Huge: {
        // Sparse: three gigabytes that take no room on the disk.
        QFile file(path);
        // 3 << 30 is 3,221,225,472 bytes, more than a 32-bit int can hold, so the shift is done in
        // qint64.
        planted = file.open(QIODevice::WriteOnly) && file.resize(qint64{3} << 30);
        break;
    }
    }
    // Stops the run, since without the plant the site would be tested against an ordinary path.
    if (!planted)
        throw std::runtime_error("cannot plant at " + path.toStdString());
}

/// One place where the program reads or writes one of its files: where it is, and what the program says of it.
struct Site {
    const char* Name;
    // A view only; the arrays it points to are constants that last as long as the program.
    std::span<const Plant> Plants;
    // May also prepare the workspace, as the default experiment file does, and therefore runs
    // before anything is planted.
    std::function<QString(TestWorkspace&)> PathIn;
    // Makes the program use the path and returns what it said. An empty text fails the test,
    // because the path has to occur in it.
    std::function<QString(TestWorkspace&, const QString& path)> Act;
};

}  // namespace

TEST(PlantedFiles, NoFileThatIsNotWhatItsNameSaysIsReadWrittenOrWaitedOn) {
    NoticeRecorder notices;
    // The inner lambda keeps its own copy of the name, because the parameter is gone by the time
    // the site is run.
    const auto userFile = [](const QString& name) {
        return [name](TestWorkspace& space) { return space.Folder.UserFolder + '/' + name; };
    };
    const auto programFile = [](const QString& name) {
        return [name](TestWorkspace& space) { return space.Folder.Path + '/' + name; };
    };
    const Site sites[] = {
        {"marker at New", kNotFiles, userFile("temp.ravenfold"),
         [](TestWorkspace& space, const QString&) {
             EXPECT_FALSE(space->HasRecoveryMarker());
             QString refusal;
             // The marker is not essential: the experiment starts, and the refusal only tells why
             // no marker was left.
             EXPECT_EQ(space->NewExperiment(&refusal), NewResult::StartedWithoutMarker);
             return refusal;
         }},
        {"marker opened", kAll, userFile("temp.ravenfold"),
         [](TestWorkspace& space, const QString& path) {
             EXPECT_FALSE(space->HasRecoveryMarker());
             QString refusal;
             EXPECT_EQ(space->OpenExperiment(path, &refusal), OpenResult::UnreadableFile);
             return refusal;
         }},
        {"experiment file opened", kAll, programFile("chosen.ravenfold"),
         [](TestWorkspace& space, const QString& path) {
             QString refusal;
             EXPECT_EQ(space->OpenExperiment(path, &refusal), OpenResult::UnreadableFile);
             return refusal;
         }},
        {"default experiment file", kNotFiles,
         [](TestWorkspace& space) {
             // The default path belongs to a current experiment, so one with an arena is started
             // before the path is asked for.
             AddNineCellArena(space.StartExperiment(), "通道1");
             return space->GetDefaultExperimentPath();
         },
         [](TestWorkspace& space, const QString& path) {
             QString refusal;
             EXPECT_FALSE(space->SaveExperiment(path, &refusal));
             // The refused save must keep the marker, which is still needed to find the experiment
             // again.
             EXPECT_TRUE(space->HasRecoveryMarker());
             return refusal;
         }},
        {"export", kNotFiles, userFile("结果.xls"),
         [&notices](TestWorkspace&, const QString& path) {
             const QStringList rows[] = {{"轨迹事件", "总路程"}, {"对照组-动物 1-1", "12.5"}};
             ExportGridToXls(rows, path);
             return notices.Take().join('\n');
         }},
        {"settings at start", kAll, programFile("Ravenfold.ini"),
         [](TestWorkspace& space, const QString&) {
             QString refusal;
             EXPECT_EQ(ReadDatabasePassword(space.Folder.Path, &refusal), "");
             return refusal;
         }},
        {"settings by ravenfold-init", kAll, programFile("Ravenfold.ini"),
         [](TestWorkspace& space, const QString&) { return InitProgramFolder(space.Folder.Path).value_or(""); }},
        {"draft database by ravenfold-init", kNotFiles, programFile("Ravenfold.mdb.new"),
         [](TestWorkspace& space, const QString&) {
             // With the database gone, the program has to build a new one, and its draft is what
             // meets the plant.
             QFile::remove(GetSharedDatabasePath(space.Folder.Path));
             const QString problem = InitProgramFolder(space.Folder.Path).value_or("");
             // A refused draft must not end up as a database in the final place.
             EXPECT_FALSE(QFile::exists(GetSharedDatabasePath(space.Folder.Path)));
             return problem;
         }},
        {"database by ravenfold-init", kNotFiles, programFile("Ravenfold.mdb"),
         [](TestWorkspace& space, const QString&) { return InitProgramFolder(space.Folder.Path).value_or(""); }},
        {"journal of a write", kNotFiles, userFile("小王.mdb-journal"),
         [&notices](TestWorkspace& space, const QString&) {
             // The plant is at the journal beside the user's database, so the first write, the row
             // of a new experiment, has to fail.
             EXPECT_EQ(space->NewExperiment(), NewResult::Failed);
             return notices.Take().join('\n');
         }},
        {"log of the database at login", kNotFiles, userFile("小王.mdb-wal"),
         [&notices](TestWorkspace& space, const QString&) {
             // Planted after the workspace first opened its database, so only a second login meets
             // it; the connection then has to stay closed.
             space.Reopen();
             EXPECT_FALSE(space->DbConnection.IsOpen());
             return notices.Take().join('\n');
         }},
        {"lock", kNotFiles, programFile("VELDORANKEST"),
         [](TestWorkspace& space, const QString&) { return SingleInstance(space.Folder.Path).GetRefusal(); }},
        {"video or recording read", kNotReadable, userFile("Video/旷场_A.avi"),
         [](TestWorkspace&, const QString& path) {
             CTembrol reader(path);
             // The capture has to be tried first, as the refusal read below is the outcome of that
             // attempt.
             EXPECT_FALSE(reader.StratCapture());
             return reader.GetRefusal();
         }},
    };

    for (const Site& site : sites) {
        for (const Plant plant : site.Plants) {
            SCOPED_TRACE(std::string(site.Name) + ", " + NameOf(plant));
            // New for every plant, so nothing left by one run, such as a marker or a broken
            // database, can affect the next.
            TestWorkspace space;
            const Elsewhere elsewhere;
            const QString path = site.PathIn(space);
            PlantAt(path, plant, elsewhere);
            const QString said = site.Act(space, path);
            // Messages show paths with the separators of the platform, so the expected path is
            // converted in the same way.
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(path))) << said;
            EXPECT_TRUE(elsewhere.IsUntouched());
        }
    }
}
