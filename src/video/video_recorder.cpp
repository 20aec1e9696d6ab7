#include "video/video_recorder.h"

#include <algorithm>
#include <cmath>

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
            Notify(QString("无法创建录像文件,轨迹事件:%1 将不录像").arg(trial.TrackName), "录像");
            trial.VideoRecord = false;
            Members.clear();
            return;
        }
    }
    trial.VideoRecordFileName = TemporaryPath;
}

bool CVideoRecorder::OpenFile(QDate today) {
    OpenedBasePath = BasePath(today);
    TemporaryPath = PrepareFreePath(OpenedBasePath);
    CurrentSecond.reset();
    Writer.emplace(TemporaryPath, Setup.FrameSize.width, Setup.FrameSize.height, Fps);
    if (!Writer->Open())
        Writer.reset();
    return Writer.has_value();
}

void CVideoRecorder::WriteRecordedFrame(const cv::Mat& frame, float elapsed) {
    if (!Writer)
        return;
    if (const int second = static_cast<int>(std::floor(elapsed)); second != CurrentSecond) {
        for (; CurrentSecond && FramesInSecond < Fps; ++FramesInSecond)
            Writer->WriteFrame(frame);
        CurrentSecond = second;
        FramesInSecond = 0;
    }
    Writer->WriteFrame(frame);
    ++FramesInSecond;
}

std::vector<CTrackRecord*> CVideoRecorder::StopTrackRecording(const CTrackRecord& trial, QDate today) {
    const auto member = std::ranges::find(Members, &trial, &Member::Trial);
    if (member == Members.end())
        return {};
    member->Finished = true;
    if (!std::ranges::all_of(Members, &Member::Finished))
        return {};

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
    if (!QFile::rename(TemporaryPath, finalPath))
        return {};

    std::vector<CTrackRecord*> renamed;
    for (const Member& member : Members) {
        // One that has run again since, unrecorded, no longer belongs to this file.
        if (member.Trial->VideoRecordFileName == TemporaryPath) {
            member.Trial->VideoRecordFileName = finalPath;
            renamed.push_back(member.Trial);
        }
    }
    return renamed;
}

QString CVideoRecorder::BasePath(QDate day) const {
    QString name = Setup.ExperimentName;
    for (const Member& member : Members)
        name += '_' + member.Trial->TrackName;
    return Setup.UserDataFolder + "/Video/" + day.toString("yyyy/MM/dd") + '/' + SafeFileName(name);
}
