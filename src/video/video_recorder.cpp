#include "video/video_recorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QFile>
#include <QFileInfo>

#include "base/files.h"
#include "base/notice.h"

namespace {

/// Makes the folder, and returns "<base>.avi" or else the first of "<base>(2).avi", "<base>(3).avi"… that is free.
QString PrepareFreePath(const QString& basePath) {
    CreateDirectoryPath(QFileInfo(basePath).path());
    QString path = basePath + ".avi";
    for (int counter = 2; QFileInfo::exists(path); ++counter)
        path = basePath + QString("(%1).avi").arg(counter);
    return path;
}

}  // namespace

qint64 FreeSpaceOf(const QString& folder) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(QFile::encodeName(folder).toStdString(), error);
    return error ? -1 : static_cast<qint64>(space.available);
}

void CVideoRecorder::StartTrackRecording(CTrackRecord& trial, const RecordingSetup& setup, QDate today) {
    if (!trial.VideoRecord)
        return;
    // A trial that was empty or deleted can run again while the others go on.
    if (const auto member = std::ranges::find(Members, &trial, &Member::Trial); member != Members.end())
        member->Finished = false;
    else
        Members.push_back({&trial});

    if (!Writer) {
        Setup = setup;
        Fps = trial.FrameRate;
        if (!OpenFile(today)) {
            Members.clear();
            trial.VideoRecord = false;
            return;
        }
    }
    trial.VideoRecordFileName = FilePath;
}

bool CVideoRecorder::OpenFile(QDate today) {
    const QString& trialName = Members.front().Trial->TrackName;
    OpenedBasePath = BasePath(today);
    FilePath = PrepareFreePath(OpenedBasePath);
    if (IsSpaceLow(FilePath)) {
        Notify(QString("磁盘剩余空间不足,轨迹事件:%1 将不录像").arg(trialName), "录像");
        return false;
    }
    CurrentSecond.reset();
    Writer.emplace(FilePath, Setup.FrameSize.width, Setup.FrameSize.height, Fps);
    if (Writer->Open())
        return true;
    Writer.reset();
    Notify(QString("无法创建录像文件,轨迹事件:%1 将不录像").arg(trialName), "录像");
    return false;
}

bool CVideoRecorder::IsSpaceLow(const QString& path) const {
    const qint64 free = FreeSpace(QFileInfo(path).path());
    // A disk that cannot be asked is no reason to lose a recording.
    return free >= 0 && free < kSafeMargin;
}

std::vector<CTrackRecord*> CVideoRecorder::WriteRecordedFrame(const cv::Mat& frame, float elapsed, QDate today) {
    if (!Writer)
        return {};
    if (const int second = static_cast<int>(std::floor(elapsed)); second != CurrentSecond) {
        if (IsSpaceLow(FilePath)) {
            std::vector<CTrackRecord*> renamed = Finish(today);
            // By its name: it stays in the day's video folder, where the replay finds it.
            Notify(QString("磁盘剩余空间不足,录像已停止,测试继续进行,录像文件:%1").arg(QFileInfo(FilePath).fileName()),
                   "录像");
            return renamed;
        }
        for (; CurrentSecond && FramesInSecond < Fps; ++FramesInSecond)
            Writer->WriteFrame(frame);
        CurrentSecond = second;
        FramesInSecond = 0;
    }
    Writer->WriteFrame(frame);
    ++FramesInSecond;
    return {};
}

std::vector<CTrackRecord*> CVideoRecorder::StopTrackRecording(const CTrackRecord& trial, QDate today) {
    const auto member = std::ranges::find(Members, &trial, &Member::Trial);
    if (member == Members.end())
        return {};
    member->Finished = true;
    if (!std::ranges::all_of(Members, &Member::Finished))
        return {};
    return Finish(today);
}

std::vector<CTrackRecord*> CVideoRecorder::Finish(QDate today) {
    Writer->Close();
    Writer.reset();
    std::vector<CTrackRecord*> renamed = MoveToFinalName(today);
    Members.clear();
    return renamed;
}

std::vector<CTrackRecord*> CVideoRecorder::MoveToFinalName(QDate today) {
    const QString basePath = BasePath(today);
    if (basePath == OpenedBasePath)
        return {};
    // A file that cannot be moved keeps the name that its trials already have.
    const QString finalPath = PrepareFreePath(basePath);
    if (!QFile::rename(FilePath, finalPath))
        return {};

    std::vector<CTrackRecord*> renamed;
    for (const Member& member : Members) {
        // One that has run again since, unrecorded, no longer belongs to this file.
        if (member.Trial->VideoRecordFileName == FilePath) {
            member.Trial->VideoRecordFileName = finalPath;
            renamed.push_back(member.Trial);
        }
    }
    FilePath = finalPath;
    return renamed;
}

QString CVideoRecorder::BasePath(QDate day) const {
    QString name = Setup.ExperimentName;
    for (const Member& member : Members)
        name += '_' + member.Trial->TrackName;
    return Setup.UserDataFolder + "/Video/" + day.toString("yyyy/MM/dd") + '/' + SafeFileName(name);
}
