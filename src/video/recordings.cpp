#include "video/recordings.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "base/own_files.h"
#include "video/avi_length.h"

namespace {

/// A recording whose playing time falls short of its trial's by more than this is told, in seconds. The recorder gives
/// each frame its place in the file by its time, up to the frame that ended the test, so a whole recording plays at
/// least as long as each of its trials; this is less than a frame of the camera's 15 a second, and more than the
/// rounding of a stored duration.
constexpr double kRounding = 0.05;
/// How much of the account the box shows itself, in characters; the rest is in the text file.
constexpr int kShownCharacters = 400;
constexpr auto kReportName = "录像检查.txt";

/// Which file a name leads to, so that two names of one file are known as one.
struct FileId {
    dev_t Device = 0;
    ino_t Inode = 0;
    auto operator<=>(const FileId&) const = default;
};

struct FoundFile {
    FileId Id;
    qint64 Bytes = 0;
};

std::optional<FoundFile> Look(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FoundFile{{status.st_dev, status.st_ino}, status.st_size};
}

/// The recordings in the folder and the real folders below it; links and what they lead to are passed over.
void FindRecordings(const QString& folder, std::map<QString, FoundFile>& found) {
    const QDir::Filters kinds = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QString& name : QDir(folder).entryList(kinds, QDir::Name)) {
        const QString path = folder + '/' + name;
        const PathKind kind = KindAt(path);
        if (kind == PathKind::Folder)
            FindRecordings(path, found);
        else if (kind == PathKind::File && name.endsWith(".avi", Qt::CaseInsensitive))
            if (const std::optional<FoundFile> file = Look(path))
                found.emplace(path, *file);
    }
}

QString Seconds(double seconds) {
    return QString::number(seconds, 'f', 1) + " 秒";
}

}  // namespace

QString FindTrialRecording(const QString& storedName, const QString& userDataFolder) {
    if (storedName.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(QDir(userDataFolder).absolutePath());
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(storedName));
    if (path.startsWith(folder + '/'))
        return path;
    const QStringList steps = path.split('/');
    const QString user = QFileInfo(folder).fileName();
    for (qsizetype step = steps.size() - 2; step >= 1; --step)
        if (steps[step] == u"Video" && steps[step - 1] == user)
            return folder + '/' + steps.mid(step).join('/');
    return {};
}

RecordingCheck CheckRecordings(std::span<const RecordedTrial> trials, const QString& userDataFolder) {
    const QString folder = QDir::cleanPath(QDir(userDataFolder).absolutePath());
    const QDir userFolder(folder);
    std::map<QString, FoundFile> files;
    if (const QString video = folder + "/Video"; KindAt(video) == PathKind::Folder)
        FindRecordings(video, files);

    RecordingCheck check;
    std::map<FileId, QString> named;              ///< The files that trials name, by what they are.
    std::map<QString, RecordingLength> measured;  ///< Trials that shared a recording name it alike.
    for (const RecordedTrial& trial : trials) {
        const QString path = FindTrialRecording(trial.VideoFileName, folder);
        const QString shown = path.isEmpty() ? QDir::cleanPath(userFolder.absoluteFilePath(trial.VideoFileName))
                                             : userFolder.relativeFilePath(path);
        TrialRecording recording{trial.TrackName, shown, trial.Duration, trial.Start};
        const auto file = files.find(path);
        if (file == files.end()) {
            check.Missing.push_back(recording);
            continue;
        }
        named.emplace(file->second.Id, path);
        recording.Bytes = file->second.Bytes;
        auto known = measured.find(path);
        if (known == measured.end())
            known = measured.emplace(path, MeasureRecording(path)).first;
        const RecordingLength& length = known->second;
        recording.RecordedSeconds = length.Seconds;
        recording.Finished = length.Finished;
        // By the trial's own part: a file that was cut off after it holds it whole, and one that was cut off before
        // its end does not, however long it plays.
        if (!length.Seconds || *length.Seconds + kRounding < trial.Start.value_or(0) + trial.Duration)
            check.Short.push_back(recording);
    }
    for (const auto& [path, file] : files) {
        if (measured.contains(path))
            continue;
        const auto same = named.find(file.Id);
        if (same == named.end())
            check.Unnamed << userFolder.relativeFilePath(path);
        else
            check.SecondNames.push_back({userFolder.relativeFilePath(path), userFolder.relativeFilePath(same->second)});
    }
    return check;
}

std::optional<QString> TellRecordingCheck(const RecordingCheck& check, const QString& userDataFolder) {
    if (check.IsEmpty())
        return std::nullopt;
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    QStringList parts, counts;
    if (!check.Short.empty()) {
        QStringList lines{"以下轨迹事件的录像不完整,可能是录像时程序意外结束或磁盘已满,录像只含开头部分:"};
        for (const TrialRecording& trial : check.Short) {
            // A test that joined a shared recording later has its own part of it.
            const QString part = trial.StartSeconds > 0.0
                                     ? QString("(录像第 %1 至 %2 秒)")
                                           .arg(QString::number(*trial.StartSeconds, 'f', 1),
                                                QString::number(*trial.StartSeconds + trial.TrialSeconds, 'f', 1))
                                     : QString();
            lines << QString("%1:测试 %2%3,录像 %4(%5 字节),%6")
                         .arg(trial.TrialName, Seconds(trial.TrialSeconds), part,
                              trial.RecordedSeconds ? Seconds(*trial.RecordedSeconds) : "为空")
                         .arg(trial.Bytes)
                         .arg(native(trial.Path));
        }
        parts << lines.join('\n');
        counts << QString("%1 个轨迹事件的录像不完整").arg(check.Short.size());
    }
    if (!check.Missing.empty()) {
        QStringList lines{"以下轨迹事件记录的录像文件不在原处,或不是用户文件夹中的普通文件:"};
        for (const TrialRecording& trial : check.Missing)
            lines << QString("%1:%2").arg(trial.TrialName, native(trial.Path));
        parts << lines.join('\n');
        counts << QString("%1 个轨迹事件的录像文件不在原处").arg(check.Missing.size());
    }
    if (!check.Unnamed.isEmpty()) {
        QStringList lines{
            "以下录像文件没有任何轨迹事件记录它,可能是录像时程序意外结束留下的(文件可能不完整),或其轨迹事件已被删除。"
            "请查看后自行保留或删除:"};
        for (const QString& path : check.Unnamed)
            lines << native(path);
        parts << lines.join('\n');
        counts << QString("%1 个录像文件没有轨迹事件记录它").arg(check.Unnamed.size());
    }
    if (!check.SecondNames.empty()) {
        QStringList lines{"以下录像文件是轨迹事件所记录录像的另一个名称(同一个完整的文件),可删除这个名称:"};
        for (const SecondName& second : check.SecondNames)
            lines << QString("%1(即 %2)").arg(native(second.Path), native(second.NamedAs));
        parts << lines.join('\n');
        counts << QString("%1 个录像文件有两个名称").arg(check.SecondNames.size());
    }
    // Dated, since the file stays until a later login finds something to tell.
    const QString account = QString("录像检查(%1,相对路径以用户文件夹为起点):\n\n")
                                .arg(QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm")) +
                            parts.join("\n\n");

    const QString reportPath = userDataFolder + '/' + kReportName;
    QSaveFile report(reportPath);
    QString refusal = OwnFileRefusal(reportPath);
    if (refusal.isEmpty() &&
        !(report.open(QIODevice::WriteOnly) && report.write(account.toUtf8()) >= 0 && report.commit()))
        refusal = native(reportPath) + ":" + report.errorString();
    if (account.size() <= kShownCharacters)
        return refusal.isEmpty() ? account + "\n\n以上内容也已写入:" + native(reportPath) : account;
    if (!refusal.isEmpty())
        return "录像检查:" + counts.join(",") + "。无法写入清单文件," + refusal;
    return "录像检查:" + counts.join(",") + "。\n每个文件的名称和说明见:" + native(reportPath);
}
