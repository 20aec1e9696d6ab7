#include "video/video_recorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QFile>
#include <QFileInfo>

#include "base/files.h"
#include "base/notice.h"
#include "base/own_files.h"
#include "base/thread_failure.h"
#include "video/avi_length.h"
#include "video/recorded_frames.h"

namespace {

/// Why a recording cannot go into the folder: a step of the way below the user's folder is not a real folder, so that
/// a link could carry the recording elsewhere. Empty when each is a real folder or is not there yet.
QString DayFolderRefusal(const QString& userFolder, const QString& folder) {
    QString path = userFolder;
    for (const QString& step : folder.mid(userFolder.size()).split('/', Qt::SkipEmptyParts))
        if (const QString refusal = OwnFolderRefusal(path += '/' + step); !refusal.isEmpty())
            return refusal;
    return {};
}

/// Makes the folder, and returns "<base>.avi" or else the first of "<base>(2).avi", "<base>(3).avi"… at which nothing
/// stands, nor at its frames text, not even a broken link, which the writer would follow. Empty, with *refusal, when
/// the folder is refused.
QString PrepareFreePath(const QString& userFolder, const QString& basePath, QString* refusal) {
    const QString folder = QFileInfo(basePath).path();
    if (QString why = DayFolderRefusal(userFolder, folder); !why.isEmpty()) {
        *refusal = std::move(why);
        return {};
    }
    CreateDirectoryPath(folder);
    // Again, for a link put there meanwhile.
    if (QString why = DayFolderRefusal(userFolder, folder); !why.isEmpty()) {
        *refusal = std::move(why);
        return {};
    }
    QString path = basePath + ".avi";
    const auto taken = [](const QString& name) {
        return KindAt(name) != PathKind::Nothing || KindAt(FramesFilePath(name)) != PathKind::Nothing;
    };
    for (int counter = 2; taken(path); ++counter)
        path = basePath + QString("(%1).avi").arg(counter);
    return path;
}

std::filesystem::path FileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

qint64 FreeSpaceOf(const QString& folder) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(FileSystemPath(folder), error);
    return error ? -1 : static_cast<qint64>(space.available);
}

void EncodeFrame(CAviWriter& file, const cv::Mat& frame) {
    file.WriteFrame(frame);
}

CVideoRecorder::CVideoRecorder(FreeSpaceProbe freeSpace, VideoNameStore storeNames, FrameEncoder encode)
    : FreeSpace(std::move(freeSpace)), StoreNames(std::move(storeNames)), Encode(std::move(encode)) {
    Writer = std::thread([this] { RunWriter(); });
}

CVideoRecorder::~CVideoRecorder() {
    {
        const std::lock_guard lock(QueueLock);
        Stopping = true;
    }
    QueueChanged.notify_all();
    Writer.join();
}

void CVideoRecorder::StartTrackRecording(CTrackRecord& trial, const RecordingSetup& setup, QDate today) {
    trial.RecordingOrigin.reset();
    if (!trial.VideoRecord)
        return;
    // A trial that was empty or deleted can run again while the others go on.
    if (const auto member = std::ranges::find(Members, &trial, &Member::Trial); member != Members.end())
        member->Finished = false;
    else
        Members.push_back({&trial});

    if (!Current) {
        Setup = setup;
        Fps = trial.FrameRate;
        if (!OpenFile(today)) {
            Members.clear();
            trial.VideoRecord = false;
            return;
        }
    }
    trial.VideoRecordFileName = Current->Path;
    if (setup.ArmTime)
        HandOver({Current, {}, 0, ArmLine(*setup.ArmTime, trial.TrackName)});
    trial.RecordingOrigin = FirstFrameTime;
}

bool CVideoRecorder::OpenFile(QDate today) {
    const QString& trialName = Members.front().Trial->TrackName;
    OpenedBasePath = BasePath(today);
    QString failure, detail;
    {
        // The writer thread may be giving the last file its final name meanwhile.
        const std::lock_guard names(NamesLock);
        const QString path = PrepareFreePath(Setup.UserDataFolder, OpenedBasePath, &detail);
        if (path.isEmpty()) {
            failure = "无法创建录像文件,轨迹事件:%1 将不录像。%2";
        } else if (IsSpaceLow(path)) {
            failure = "磁盘剩余空间不足,轨迹事件:%1 将不录像";
        } else {
            auto file = std::make_shared<Recording>(path, Setup.FrameSize, Fps);
            if (file->Writer.Open()) {
                OpenFramesText(*file);
                Current = std::move(file);
            } else {
                failure = "无法创建录像文件,轨迹事件:%1 将不录像";
            }
        }
    }
    if (!Current) {
        Notify(detail.isEmpty() ? failure.arg(trialName) : failure.arg(trialName, detail), "录像");
        return false;
    }
    CurrentSecond.reset();
    FirstFrameTime.reset();
    FramesWritten = 0;
    return true;
}

void CVideoRecorder::OpenFramesText(Recording& file) {
    // The free name was chosen for both, so only a link or a file put there meanwhile stands at it, and is left alone.
    file.Frames.setFileName(FramesFilePath(file.Path));
    // Unbuffered: each line is the system's as soon as it is written, so a kill loses none.
    if (KindAt(file.Frames.fileName()) != PathKind::Nothing ||
        !file.Frames.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return;
    if (file.Frames.write(FramesFileHeader(file.Fps)) < 0)
        file.Frames.close();
}

bool CVideoRecorder::IsSpaceLow(const QString& path) const {
    const qint64 free = FreeSpace(QFileInfo(path).path());
    // A disk that cannot be asked is no reason to lose a recording.
    return free >= 0 && free < kSafeMargin;
}

void CVideoRecorder::WriteRecordedFrame(const cv::Mat& frame, double elapsed, QDate today) {
    if (!Current)
        return;
    if (const int second = static_cast<int>(std::floor(elapsed)); second != CurrentSecond) {
        if (IsSpaceLow(Current->Path))
            return Finish(today, true);
        CurrentSecond = second;
    }
    // Frame k of the file stands for the time k / Fps after its first. The places up to the frame's own that no frame
    // has taken get copies of it; a frame that comes early goes in all the same, which the next that is late makes up.
    if (!FirstFrameTime) {
        FirstFrameTime = elapsed;
        for (const Member& member : Members)
            member.Trial->RecordingOrigin = elapsed;
    }
    const qint64 place = std::llround((elapsed - *FirstFrameTime) * Fps);
    const qint64 copies = std::max<qint64>(1, place + 1 - FramesWritten);
    // The last copy stands at the frame's own place; those before it only hold the file's time.
    const QByteArray note = FrameLine(FramesWritten + copies - 1, elapsed);
    // A copy: the caller draws on the frame next.
    HandOver({Current, frame.clone(), static_cast<int>(copies), note});
    FramesWritten += copies;
}

void CVideoRecorder::HandOver(Job job) {
    {
        const std::lock_guard lock(QueueLock);
        if (Failed)
            return;
        const std::size_t bound = static_cast<std::size_t>(kQueuedSeconds) * std::max(Fps, 1);
        if (job.Copies > 0 && Queue.size() >= bound && Queue.back().File == Current && Queue.back().Copies > 0) {
            // The frame is lost: its places repeat the one before, and the frames text does not name them.
            Queue.back().Copies += job.Copies;
            ++Current->Replaced;
        } else {
            Queue.push_back(std::move(job));
        }
    }
    QueueChanged.notify_all();
}

void CVideoRecorder::StopTrackRecording(const CTrackRecord& trial, QDate today) {
    const auto member = std::ranges::find(Members, &trial, &Member::Trial);
    if (member == Members.end())
        return;
    member->Finished = true;
    if (std::ranges::all_of(Members, &Member::Finished))
        Finish(today, false);
}

void CVideoRecorder::Finish(QDate today, bool spaceLow) {
    Recording& file = *Current;
    for (const Member& member : Members)
        file.Trials.push_back(member.Trial);
    if (const QString basePath = BasePath(today); basePath != OpenedBasePath)
        file.FinalBase = basePath;
    file.UserFolder = Setup.UserDataFolder;
    file.SpaceLow = spaceLow;
    {
        const std::lock_guard lock(QueueLock);
        if (!Failed)
            Queue.push_back({Current, {}, 0, {}, true});
    }
    Current.reset();
    QueueChanged.notify_all();
    Members.clear();
}

QString CVideoRecorder::BasePath(QDate day) const {
    QString name = Setup.ExperimentName;
    for (const Member& member : Members)
        name += '_' + member.Trial->TrackName;
    return Setup.UserDataFolder + "/Video/" + day.toString("yyyy/MM/dd") + '/' + SafeFileName(name);
}

void CVideoRecorder::RunWriter() {
    if (RunHandingOverFailure([this] { WriteJobs(); }))
        return;
    // The run ends now, and the ending stores the tests: nothing may wait for this thread any more. The files are
    // finished as they stand, under the names that their trials have.
    std::deque<Job> dropped;
    {
        const std::lock_guard lock(QueueLock);
        Failed = true;
        WriterBusy = false;
        dropped.swap(Queue);
    }
    QueueChanged.notify_all();
}

void CVideoRecorder::WriteJobs() {
    FrameEncoder encode;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(QueueLock);
            QueueChanged.wait(lock, [this] { return Stopping || !Queue.empty(); });
            if (Queue.empty())
                return;
            job = std::move(Queue.front());
            Queue.pop_front();
            WriterBusy = true;
            encode = Encode;
        }
        // The line goes first: a frame that the file holds is then told, even after a kill.
        if (!job.Note.isEmpty() && job.File->Frames.isOpen() && job.File->Frames.write(job.Note) < 0)
            job.File->Frames.close();
        for (int copy = 0; copy < job.Copies; ++copy, ++job.File->Encoded)
            encode(job.File->Writer, job.Frame);
        const bool whole = job.Finishes;
        if (whole)
            FinishFile(*job.File);
        {
            const std::lock_guard lock(QueueLock);
            WriterBusy = false;
            if (whole)
                Whole.push_back(std::move(job.File));
        }
        QueueChanged.notify_all();
        if (whole)
            QMetaObject::invokeMethod(
                &Receiver, [this] { StoreFinalNames(); }, Qt::QueuedConnection);
    }
}

void CVideoRecorder::FinishFile(Recording& file) {
    file.Writer.Close();
    file.Frames.close();
    file.KeptSeconds = MeasureRecording(file.Path).Seconds;
    if (file.FinalBase.isEmpty())
        return;
    // A second name for the same file, which never replaces one that is there. Where that cannot be made the file
    // keeps the name that its trials already have.
    const std::lock_guard names(NamesLock);
    QString refusal;
    const QString finalPath = PrepareFreePath(file.UserFolder, file.FinalBase, &refusal);
    if (finalPath.isEmpty())
        return;
    // The frames text first, so that the final name never stands without it; where it cannot follow, the re-test of
    // the file counts every frame, as for a recording from before such texts.
    std::error_code error;
    bool framesLinked = false;
    if (KindAt(FramesFilePath(file.Path)) == PathKind::File) {
        std::filesystem::create_hard_link(FileSystemPath(FramesFilePath(file.Path)),
                                          FileSystemPath(FramesFilePath(finalPath)), error);
        framesLinked = !error;
    }
    std::filesystem::create_hard_link(FileSystemPath(file.Path), FileSystemPath(finalPath), error);
    if (!error)
        file.FinalPath = finalPath;
    else if (framesLinked)
        std::filesystem::remove(FileSystemPath(FramesFilePath(finalPath)), error);
}

void CVideoRecorder::SetEncoder(FrameEncoder encode) {
    const std::lock_guard lock(QueueLock);
    Encode = std::move(encode);
}

void CVideoRecorder::Flush() {
    {
        std::unique_lock lock(QueueLock);
        QueueChanged.wait(lock, [this] { return Failed || (Queue.empty() && !WriterBusy); });
    }
    StoreFinalNames();
}

void CVideoRecorder::StoreFinalNames() {
    std::vector<std::shared_ptr<Recording>> whole;
    {
        const std::lock_guard lock(QueueLock);
        whole.swap(Whole);
    }
    for (const std::shared_ptr<Recording>& file : whole) {
        if (!file->FinalPath.isEmpty()) {
            std::vector<CTrackRecord*> renamed;
            // One that has run again since, unrecorded, no longer belongs to this file.
            for (CTrackRecord* trial : file->Trials)
                if (trial->VideoRecordFileName == file->Path)
                    renamed.push_back(trial);
            bool stored = true;
            if (StoreNames)
                stored = StoreNames(renamed, file->FinalPath);
            else
                for (CTrackRecord* trial : renamed)
                    trial->VideoRecordFileName = file->FinalPath;
            // The file, and its frames text, keep the one name that its trials have.
            QFile::remove(stored ? file->Path : file->FinalPath);
            QFile::remove(FramesFilePath(stored ? file->Path : file->FinalPath));
            if (!stored)
                file->FinalPath.clear();
        }
        // By its name: it stays in the day's video folder, where the replay finds it.
        const QString name = QFileInfo(file->FinalPath.isEmpty() ? file->Path : file->FinalPath).fileName();
        const QString kept = file->KeptSeconds
                                 ? QString("保留了开头 %1 秒").arg(QString::number(*file->KeptSeconds, 'f', 1))
                                 : QString("为空,没有保留任何录像");
        // Half a frame short is a frame lost.
        const double fps = std::max(file->Fps, 1);
        const double written = (file->Encoded - 0.5) / fps;
        if (file->SpaceLow)
            Notify(QString("磁盘剩余空间不足,录像已停止,测试继续进行。录像文件:%1 %2").arg(name, kept), "录像");
        else if (file->KeptSeconds.value_or(0) < written)
            Notify(QString("写入录像文件出错(磁盘可能已满),录像文件:%1 %2,已录下 %3 秒。测试不受影响")
                       .arg(name, kept, QString::number(file->Encoded / fps, 'f', 1)),
                   "录像");
        if (file->Replaced > 0)
            Notify(QString("磁盘写入太慢,录像文件:%1 中有 %2 帧未能录下,以前一帧代替。测试不受影响")
                       .arg(name)
                       .arg(file->Replaced),
                   "录像");
    }
}
