/*
 * Drives the check of a user's recordings with real files, links and database rows, and compares
 * what it reports with what was planted. Trials are stored through UserRecordings, and recordings
 * come whole from RecordWhole, cut off from a killed child in RecordAndGetKilled, or put together
 * byte by byte. CheckUserRecordings then sorts the differences into Missing, Short, Unnamed and
 * SecondNames, and TellRecordingCheck words them for the user. MeasureRecording is also tested by
 * itself, since a recording counts as short by comparing its measured seconds with those of the
 * trial.
 */
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "support/cut_recordings.h"
#include "support/notice_recorder.h"
#include "support/printers.h"
#include "support/test_program_folder.h"
#include "video/video_recorder.h"
#include "workspace/user_recordings.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The day picks the folder of a recording, here Video/2026/03/09. The paths in kLost and
// RecordAndGetKilled spell it out, so they must change together with it.
const QDate kDay(2026, 3, 9);
// Relative to the user's folder, as the check reports paths; UserRecordings::At turns it into the
// absolute path that a trial stores.
constexpr auto kLost = "Video/2026/03/09/实验一_对照组-动物 1-1.avi";

// The four bytes are enough for a file to exist and be listed, but give no length to measure. A
// failed ASSERT leaves this helper alone, and the calling test goes on.
void WriteFile(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4);
}

// Makes a symbolic link. It fails when something already lies at the place, so a folder there has
// to be removed first.
void Link(const QString& target, const QString& at) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(at).path()));
    ASSERT_TRUE(QFile::link(target, at)) << at;
}

/// A user's folder and database, with its stored trials.
class UserRecordings {
public:
    UserRecordings() : Connection(Folder.DatabasePath, Folder.Password) {}

    // The values go into the SQL text as they are, so a name or path must hold no single quote and
    // no %3. Seconds are written with six significant digits: 59 / 15.0 is stored as 3.93333.
    void StoreTrial(const QString& name, const QString& recording, double seconds) {
        Connection.Execute(QString("INSERT INTO TrackRecord (TrackName, VideoRecord, VideoRecordFileName, "
                                   "TrackDuration) VALUES ('%1', 1, '%2', %3)")
                               .arg(name, recording)
                               .arg(seconds)
                               .toUtf8());
    }

    // Rows come back in the order of their ids, so a test can compare them with what it stored and
    // see that a check left them unchanged.
    QStringList StoredNames() {
        QStringList names;
        DbStatement row = Connection.OpenTable(u"TrackRecord",
                                               "SELECT VideoRecordFileName FROM TrackRecord "
                                               "ORDER BY TrackRecordID",
                                               u"");
        while (row.Next())
            names << row.GetText(0);
        return names;
    }

    RecordingCheck Check() { return CheckUserRecordings(Connection, Folder.UserFolder); }
    QString At(const QString& path) const { return Folder.UserFolder + '/' + path; }

    // Must stay declared before Connection: members are initialized in this order, and Connection
    // takes its path and password from Folder.
    TestProgramFolder Folder;
    CDbConnection Connection;
};

/// Records that many frames of a camera at 15 a second for a trial of the experiment, and gives the finished file.
QString RecordWhole(const QString& userFolder, const QString& experiment, int frames) {
    CVideoRecorder recorder;
    CTrackRecord trial("对照组-动物 1");
    trial.TrackName = "对照组-动物 1-1";
    trial.VideoRecord = true;
    trial.FrameRate = 15;
    // The file is named after the experiment and TrackName, so two calls for the same day need
    // different experiments to get different names.
    recorder.StartTrackRecording(trial, {userFolder, experiment, {64, 48}}, kDay);
    for (int frame = 0; frame < frames; ++frame)
        recorder.WriteRecordedFrame(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(frame)), frame / 15.0f, kDay);
    recorder.StopTrackRecording(trial, kDay);
    // The writer thread has to be done before the name is returned, because callers measure,
    // rename or copy the file at once.
    recorder.Flush();
    return trial.VideoRecordFileName;
}

/// Records in a child process that is killed `after` the last of `frames` frames was handed to the recorder, as a
/// crash or a power cut would end it while the writer thread still has some to write, on a slow disk.
QString RecordAndGetKilled(const QString& userFolder, int frames, std::chrono::milliseconds after = {},
                           cv::Size size = {64, 48}) {
    // Worked out in the parent, since whatever the recorder stores in the trial is lost with the
    // child. It has to match the experiment, TrackName and day used below.
    const QString path = userFolder + "/Video/2026/03/09/实验一_killed.avi";
    // The recorder is created after the fork, inside the child: a fork carries over only the
    // calling thread, so a writer thread started earlier would not exist there.
    const pid_t child = fork();
    if (child == 0) {
        CTrackRecord trial("对照组-动物 9");
        trial.TrackName = "killed";
        trial.VideoRecord = true;
        trial.FrameRate = 15;
        CVideoRecorder recorder([](const QString&) { return qint64{-1}; }, {},
                                [](CAviWriter& file, const cv::Mat& frame) {
                                    // At 5 ms a frame, 150 frames take at least 750 ms to write,
                                    // so a kill 500 ms after the last was handed over comes while
                                    // frames are still waiting.
                                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                    file.WriteFrame(frame);
                                });
        recorder.StartTrackRecording(trial, {userFolder, "实验一", size}, kDay);
        cv::Mat noise(size, CV_8UC3);
        for (int frame = 0; frame < frames; ++frame) {
            // Random pixels hardly compress, so the larger frames soon outgrow the write buffers
            // and part of the file reaches the disk before the kill.
            cv::randu(noise, 0, 255);
            recorder.WriteRecordedFrame(noise, frame / 15.0f, kDay);
        }
        // Counted from the last frame handed over. SIGKILL cannot be caught, so no destructor runs
        // and no buffer is flushed, and the child never gets back into the test runner.
        std::this_thread::sleep_for(after);
        ::raise(SIGKILL);
    }
    int status = 0;
    // Waiting ensures that the child is gone before its file is looked at. EXPECT is used because
    // ASSERT cannot return from a function that gives a value.
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    return path;
}

}  // namespace

TEST(Recordings, AFileThatIsNotTheTrialsIsNeverTakenForItsRecording) {
    // Each lies where a file of the lost recording's name could have gone, or is reached through a link.
    const std::pair<const char*, std::function<void(UserRecordings&, const QString& elsewhere)>> plantings[] = {
        {"a deleted trial of a namesake experiment, a day later",
         [](UserRecordings& user, const QString&) {
             WriteFile(user.At("Video/2026/03/10/实验一_对照组-动物 1-1.avi"));
         }},
        {"a killed recording",
         [](UserRecordings& user, const QString&) {
             WriteFile(user.At("Video/2026/03/09/实验一_对照组-动物 1-1(2).avi"));
         }},
        {"a longer name", [](UserRecordings& user,
                             const QString&) { WriteFile(user.At("Video/2026/03/09/实验一_对照组-动物 1-1_X.avi")); }},
        {"a made-up folder",
         [](UserRecordings& user, const QString&) { WriteFile(user.At("Video/zz/实验一_对照组-动物 1-1.avi")); }},
        {"a file that is a link",
         [](UserRecordings& user, const QString& elsewhere) {
             WriteFile(elsewhere + "/bob.avi");
             Link(elsewhere + "/bob.avi", user.At("Video/2026/03/09/实验一_对照组-动物 1-1_对照组-动物 2-1.avi"));
         }},
        {"Video as a link",
         [](UserRecordings& user, const QString& elsewhere) {
             WriteFile(elsewhere + "/2026/03/09/实验一_对照组-动物 1-1_B.avi");
             // The link cannot be made while a folder stands in its place. Afterwards the other
             // folder itself plays the part of Video, which is why its file lies under 2026/03/09
             // directly.
             ASSERT_TRUE(QDir(user.At("Video")).removeRecursively());
             Link(elsewhere, user.At("Video"));
         }},
        {"a day folder as a link",
         [](UserRecordings& user, const QString& elsewhere) {
             WriteFile(elsewhere + "/实验一_对照组-动物 1-1_B.avi");
             Link(elsewhere, user.At("Video/2026/03/10"));
         }},
    };
    // Runs parallel to plantings by index, so a new planting needs its entry at the same position.
    // The last three are empty because files reached through a link are not listed as the user's
    // own.
    const QStringList unnamed[] = {{"Video/2026/03/10/实验一_对照组-动物 1-1.avi"},
                                   {"Video/2026/03/09/实验一_对照组-动物 1-1(2).avi"},
                                   {"Video/2026/03/09/实验一_对照组-动物 1-1_X.avi"},
                                   {"Video/zz/实验一_对照组-动物 1-1.avi"},
                                   {},
                                   {},
                                   {}};
    for (int row = 0; row < std::ssize(plantings); ++row) {
        SCOPED_TRACE(plantings[row].first);
        UserRecordings user;
        const QTemporaryDir elsewhere;  // Another user's folder, say.
        // No file is ever written at kLost, so this trial has to be reported as missing in every
        // round, whatever was planted near it.
        user.StoreTrial("对照组-动物 1-1", user.At(kLost), 10);
        plantings[row].second(user, elsewhere.path());

        const RecordingCheck check = user.Check();
        // The stored path must survive the check: no similar file may be written into the row in
        // its place.
        EXPECT_THAT(user.StoredNames(), ElementsAre(user.At(kLost)));
        EXPECT_EQ(check.Unnamed, unnamed[row]);
        ASSERT_EQ(check.Missing.size(), 1u);
        EXPECT_EQ(check.Missing[0].Path, kLost);
        EXPECT_THAT(check.Short, IsEmpty());
    }
}

TEST(Recordings, ARecordingUnderTwoNamesIsWhole) {
    UserRecordings user;
    // Killed between the recording's final name and the removal of its first, before or after the store.
    const QString first = user.At(kLost),
                  final = user.At("Video/2026/03/10/实验一_对照组-动物 1-1_对照组-动物 2-1.avi");
    // Even with no frame handed over, the killed recorder leaves a file. It is moved to the
    // trial's name, and the remove below fails the test if it was not there.
    ASSERT_EQ(RecordAndGetKilled(user.Folder.UserFolder, 0), user.At("Video/2026/03/09/实验一_killed.avi"));
    QFile::rename(user.At("Video/2026/03/09/实验一_killed.avi"), first);
    {
        // 45 frames at 15 a second make 3 seconds, just the length of the longer trial stored
        // below. The other experiment keeps the recorder off the name that is already taken.
        const QString recorded = RecordWhole(user.Folder.UserFolder, "实验二", 45);
        ASSERT_TRUE(QFile::remove(first));
        ASSERT_TRUE(QFile::rename(recorded, first));
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(final).path()));
    // A hard link, unlike QFile::link: both names are ordinary directory entries of one file, so
    // neither can be told apart as a link. The folder of the second name must exist beforehand.
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(final).constData()), 0);
    user.StoreTrial("对照组-动物 1-1", first, 3);
    user.StoreTrial("对照组-动物 2-1", first, 2);

    const RecordingCheck check = user.Check();
    EXPECT_THAT(check.Unnamed, IsEmpty());
    EXPECT_THAT(check.Short, IsEmpty());
    // The file is listed once, under the name that no trial holds, with NamedAs giving the one
    // that trials do hold.
    ASSERT_EQ(check.SecondNames.size(), 1u);
    EXPECT_EQ(check.SecondNames[0].Path, "Video/2026/03/10/实验一_对照组-动物 1-1_对照组-动物 2-1.avi");
    EXPECT_EQ(check.SecondNames[0].NamedAs, kLost);
    const QString told = *TellRecordingCheck(check, user.Folder.UserFolder);
    EXPECT_FALSE(told.contains("不完整")) << told;

    // A trial that names the other name makes it no spare one.
    user.StoreTrial("对照组-动物 3-1", final, 1);
    // This trial lasts 1 second against 3 recorded, so it is not reported as short either.
    EXPECT_TRUE(user.Check().IsEmpty());
}

TEST(Recordings, ARecordingCutShortByAKillAfterItsTrialWasStoredIsToldWithBothLengths) {
    // Nothing of the file reached the disk; some of it did.
    const std::pair<std::chrono::milliseconds, cv::Size> kills[] = {{{}, {64, 48}},
                                                                    {std::chrono::milliseconds(500), {320, 240}}};
    for (const auto& [after, size] : kills) {
        SCOPED_TRACE(after.count());
        UserRecordings user;
        // At 15 frames a second the trial lasts 10 seconds, far more than the killed writer can
        // have put on the disk.
        const int frames = 150;
        const QString path = RecordAndGetKilled(user.Folder.UserFolder, frames, after, size);
        user.StoreTrial("对照组-动物 9-1", path, frames / 15.0);
        const RecordingCheck check = user.Check();
        ASSERT_EQ(check.Short.size(), 1u);
        const TrialRecording& cut = check.Short[0];
        EXPECT_EQ(cut.Path, "Video/2026/03/09/实验一_killed.avi");
        EXPECT_EQ(cut.Bytes, QFileInfo(path).size());
        // A file without a measurable length counts as 0 here, so the first kill compares 1 with
        // 10. For the second, more than a second must be lost.
        EXPECT_LT(cut.RecordedSeconds.value_or(0) + 1, cut.TrialSeconds);
        // Without the wait there is no length at all, rather than a length of zero; after 500 ms
        // there must be one.
        EXPECT_EQ(cut.RecordedSeconds.has_value(), after.count() > 0);
        EXPECT_FALSE(cut.Finished);
        EXPECT_THAT(check.Unnamed, IsEmpty());

        // Both lengths are told to one decimal, such as 10.0 for the trial, and a recording
        // without a length is called empty instead.
        const QString told = *TellRecordingCheck(check, user.Folder.UserFolder);
        EXPECT_TRUE(
            told.contains(QString("对照组-动物 9-1:测试 %1 秒,录像 %2(%3 字节)")
                              .arg(cut.TrialSeconds, 0, 'f', 1)
                              .arg(cut.RecordedSeconds ? QString::number(*cut.RecordedSeconds, 'f', 1) + " 秒" : "为空")
                              .arg(cut.Bytes)))
            << told;
    }
}

TEST(Recordings, AFinishedRecordingIsToldOnlyWhenItIsShorterThanItsTrial) {
    UserRecordings user;
    const QString recorded = RecordWhole(user.Folder.UserFolder, "实验一", 60);
    const RecordingLength length = MeasureRecording(recorded);
    EXPECT_TRUE(length.Finished);
    // A frame lasts until the next would begin: the 60th starts at 59 / 15 = 3.93 seconds, yet the
    // file measures 60 / 15 = 4.0.
    EXPECT_DOUBLE_EQ(length.Seconds.value_or(0), 4.0);

    // A test that took its points from every frame lasts a frame less than the file; one that lasted longer lost some.
    user.StoreTrial("对照组-动物 1-1", recorded, 59 / 15.0);
    user.StoreTrial("对照组-动物 1-2", recorded, 4.0);
    EXPECT_THAT(user.Check().Short, IsEmpty());
    // One frame longer than the file, about 4.067 against 4.0 seconds, is already told. The two
    // earlier trials name the same file and stay unlisted, so the comparison is made for each
    // trial and not once for the file.
    user.StoreTrial("对照组-动物 1-3", recorded, 4.0 + 1 / 15.0);
    const RecordingCheck check = user.Check();
    ASSERT_EQ(check.Short.size(), 1u);
    EXPECT_EQ(check.Short[0].TrialName, "对照组-动物 1-3");
    EXPECT_EQ(check.Short[0].RecordedSeconds, 4.0);
}

TEST(Recordings, AfterTheFolderMovedEachRecordingIsFoundAtItsPlaceInIt) {
    UserRecordings user;
    const QString recorded = RecordWhole(user.Folder.UserFolder, "实验一", 30);
    // The part below the user's folder, such as Video/2026/03/09 and the file name, is what stays
    // the same when the folder moves.
    const QString place = QDir(user.Folder.UserFolder).relativeFilePath(recorded);
    const QString user_ = user.Folder.UserName;
    // As the trials stored them before the program folder was moved, restored elsewhere or reached by another path.
    const std::pair<QString, bool> names[] = {
        {"/media/old-disk/ravenfold/Database/" + user_ + '/' + place, true},
        {"/home/Video/" + user_ + "/Database/" + user_ + '/' + place, true},
        {user.Folder.Path + "/./Database/" + user_ + "/../" + user_ + '/' + place, true},
        {place, true},
        // Another user's, and one that only a damaged row could hold.
        {"/media/old-disk/ravenfold/Database/bob/" + place, false},
        {user.At("Video/../../bob/" + place), false},
    };
    // The second name holds Video and the user's name early in its path as well, so a search for
    // their first occurrence would cut it at the wrong place. The third matches only once its dots
    // are resolved.
    for (const auto& [stored, found] : names) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(FindTrialRecording(stored, user.Folder.UserFolder), found ? recorded : QString());
        UserRecordings moved;
        const QString copy = moved.At(place);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()) && QFile::copy(recorded, copy));
        // Names that hold the first program folder are turned to the new one; the rest stay as
        // they are. The 30 frames last 2 seconds, so a trial of 1.5 is not short.
        moved.StoreTrial("对照组-动物 1-1", QString(stored).replace(user.Folder.Path, moved.Folder.Path), 1.5);
        const RecordingCheck check = moved.Check();
        if (found) {
            EXPECT_TRUE(check.IsEmpty());
            continue;
        }
        // Told as it is stored, and never as a place in the user's folder.
        ASSERT_EQ(check.Missing.size(), 1u);
        EXPECT_TRUE(QDir::isAbsolutePath(check.Missing[0].Path)) << check.Missing[0].Path;
        // The file is there, but the foreign name does not claim it, so it is listed as belonging
        // to no trial.
        EXPECT_EQ(check.Unnamed, QStringList{place});
        // The last stored name contains such steps upwards, and the text shown to the user must
        // not repeat them.
        EXPECT_FALSE(TellRecordingCheck(check, moved.Folder.UserFolder)->contains("../"));
    }
}

TEST(Recordings, ACutOffOrDamagedFileIsMeasuredByTheFramesWhollyInIt) {
    const QTemporaryDir folder;
    const QByteArray whole = RecordNoise(60);
    ASSERT_FALSE(whole.isEmpty());
    // The indexes after the frames name them too.
    qsizetype indexes = whole.indexOf("idx1");
    // This second kind of index need not be present, and indexOf then gives -1. The earlier of the
    // two marks the end of the frames.
    if (const qsizetype odml = whole.indexOf("ix00"); odml > 0)
        indexes = std::min(indexes, odml);
    // Searches backwards from the indexes. The cut below keeps 10 bytes from here: 4 of the name,
    // 4 of the size and 2 of the picture, so the 60th frame is incomplete and 59 count.
    const qsizetype lastFrame = whole.lastIndexOf("00dc", indexes);

    // The literal is split because a hex escape takes in all hex digits that follow, and the A of
    // AVI is one. Each of the 200000 lists below claims to contain all that comes after it, so a
    // reader that called itself for each would go that deep.
    QByteArray nested = QByteArray("RIFF\xff\xff\xff\xff") + "AVI ";
    for (int list = 0; list < 200000; ++list)
        nested += QByteArray("LIST\xf0\xff\xff\xffhdrl", 12);
    // As the disk left it when the end of the file could not be written; a header without frames; a damaged one.
    const std::tuple<const char*, QByteArray, std::optional<double>> files[] = {
        {"cut off in its last frame", whole.left(lastFrame + 10), 59 / 15.0},
        {"its header alone", whole.left(whole.indexOf("00dc")), std::nullopt},
        {"no AVI", "RIFF", std::nullopt},
        {"lists in lists", nested, std::nullopt},
    };
    for (const auto& [what, bytes, seconds] : files) {
        SCOPED_TRACE(what);
        const QString path = folder.filePath("cut.avi");
        QFile cut(path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate) && cut.write(bytes) == bytes.size());
        // Closing writes out what QFile still buffers; before that, the measurement could see a
        // shorter file.
        cut.close();
        const RecordingLength length = MeasureRecording(path);
        EXPECT_FALSE(length.Finished);
        EXPECT_EQ(length.Seconds, seconds);
    }
}

TEST(Recordings, ACutOffFileIsMeasuredThroughAllItsPartsUpToTheFirstPlaceThatHoldsNoChunk) {
    const QTemporaryDir folder;
    const QString path = folder.filePath("cut.avi");
    const RecordingPieces pieces = RecordPieces(30);
    ASSERT_GT(pieces.Frames.size(), 0);
    const QByteArray open("\xff\xff\xff\xff", 4);
    QByteArray header = pieces.Header;
    // Bytes 4 to 7 hold the size of the whole RIFF part. All ones stand for a size that was never
    // filled in, as in the list of frames written after it.
    header.replace(4, 4, open);
    // A frame that the disk kept from an earlier file, beyond the zeros of a power cut.
    const QByteArray stale = pieces.Frames.left(pieces.Frames.indexOf("00dc", 8));
    const qint64 zeros = qint64{64} << 20;
    // Gives the number of frames that must be counted, or -1 when writing failed. Without zeros
    // the last frame loses 10 bytes and drops out; with them all frames are whole, and the stale
    // one beyond must not be added.
    const auto cutOnce = [&](bool withZeros) {
        QFile file(path);
        // Resizing adds the zeros but does not move the write position, so the seek to the new end
        // is needed to put the stale frame behind them.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(header + "LIST" + open + "movi") < 0 ||
            file.write(withZeros ? pieces.Frames : pieces.Frames.chopped(10)) < 0 ||
            (withZeros && !file.resize(file.size() + zeros)) || !file.seek(file.size()) ||
            file.write(withZeros ? stale : QByteArray()) < 0)
            return -1;
        return pieces.FrameCount - (withZeros ? 0 : 1);
    };
    const std::pair<const char*, std::function<int()>> files[] = {
        {"cut off in its last frame", [&] { return cutOnce(false); }},
        {"64 MB of zeros and a stale frame after the cut", [&] { return cutOnce(true); }},
        {"killed in its second part, after a gigabyte", [&] { return WriteExtendedCut(path, pieces, 1 << 30, false); }},
        {"the same, with zeros", [&] { return WriteExtendedCut(path, pieces, 1 << 30, false, zeros); }},
        {"killed while its header was being finished, after both its parts",
         [&] {
             const int frames = WriteExtendedCut(path, pieces, 1 << 30, false);
             QFile file(path);
             QByteArray size(4, 0);
             // A RIFF size leaves out its own 8 bytes of name and size: a second part of 5000
             // bytes, beginning at 1 << 30, gets 4992. It is written 4 bytes in, past the name,
             // and ReadWrite keeps the rest of the file.
             qToLittleEndian(static_cast<quint32>(QFileInfo(path).size() - (1 << 30) - 8), size.data());
             return file.open(QIODevice::ReadWrite) && file.seek((1 << 30) + 4) && file.write(size) == 4 ? frames : -1;
         }},
    };
    for (const auto& [what, write] : files) {
        SCOPED_TRACE(what);
        // The files share one path and are written only here, so each has to be measured before
        // the next replaces it.
        const int frames = write();
        ASSERT_GT(frames, 0);
        const RecordingLength length = MeasureRecording(path);
        EXPECT_FALSE(length.Finished);
        EXPECT_DOUBLE_EQ(length.Seconds.value_or(0), frames / 15.0);
    }
}

TEST(Recordings, WithoutTheTrialsNoRecordingIsListed) {
    NoticeRecorder notices;
    // The database is missing, or is no database.
    for (const bool missing : {true, false}) {
        TestProgramFolder folder;
        WriteFile(folder.UserFolder + "/Video/2026/03/09/实验一_对照组-动物 1-1.avi");
        ASSERT_TRUE(QFile::remove(folder.DatabasePath));
        if (!missing)
            WriteFile(folder.DatabasePath);
        // Opened after the database was removed or overwritten, so the connection meets the broken
        // state from the start.
        CDbConnection connection(folder.DatabasePath, folder.Password);
        const RecordingCheck check = CheckUserRecordings(connection, folder.UserFolder);
        // With no trials to compare with, every recording would look unnamed, so an unreadable
        // database must give an empty check instead of a list of all files.
        EXPECT_TRUE(check.IsEmpty()) << check.Unnamed.join(',');
        EXPECT_EQ(TellRecordingCheck(check, folder.UserFolder), std::nullopt);
    }
}

TEST(Recordings, TheBoxStaysShortAndTheFileNamesEveryRecording) {
    UserRecordings user;
    // Six repeats make 66 characters and a path of 94, so five paths already exceed the 400
    // allowed in the box.
    const QString longName = QString("对照组-动物 1-1_").repeated(6);
    QStringList planted;
    for (int file = 0; file < 300; ++file) {
        planted << QString("Video/2026/03/09/实验一_%1%2.avi").arg(longName).arg(file, 3, 10, QChar('0'));
        WriteFile(user.At(planted.back()));
    }
    const QString told = *TellRecordingCheck(user.Check(), user.Folder.UserFolder);
    EXPECT_LE(told.size(), 400);
    const QString report = user.At("录像检查.txt");
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(report))) << told;
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString account = QString::fromUtf8(file.readAll());
    for (const QString& path : planted)
        EXPECT_TRUE(account.contains(QDir::toNativeSeparators(path))) << path;

    // Where the list cannot be written, the box says why.
    ASSERT_TRUE(QFile::remove(report) && QDir().mkdir(report));
    const QString refused = *TellRecordingCheck(user.Check(), user.Folder.UserFolder);
    EXPECT_LE(refused.size(), 400);
    EXPECT_TRUE(refused.contains("无法写入清单文件," + QDir::toNativeSeparators(report))) << refused;
}
