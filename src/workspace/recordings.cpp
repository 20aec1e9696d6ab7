#include "workspace/recordings.h"

#include <map>
#include <set>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/own_files.h"
#include "persistence/tables/track_record_table.h"

namespace {

/// A recording's name without its folder, its counter "(n)" and its extension: what the recorder built it from.
QString StemOf(const QString& path) {
    static const QRegularExpression kCounter(R"(\(\d+\)$)");
    return QFileInfo(path).completeBaseName().remove(kCounter);
}

/// Whether the recording at `candidate` can be what the one at `lost` was renamed to: its stem is the same or adds
/// the names of trials that joined, and it lies in the same day's folder or a later one.
bool CanBeRenamedFrom(const QString& lost, const QString& candidate) {
    const QString lostStem = StemOf(lost), stem = StemOf(candidate);
    return (stem == lostStem || stem.startsWith(lostStem + '_')) &&
           QFileInfo(candidate).path() >= QFileInfo(lost).path();
}

}  // namespace

RecordingCheck CheckRecordings(CDbConnection& connection, const QString& userDataFolder) {
    const QDir userFolder(userDataFolder);
    std::set<QString> free;
    // Links are not followed: a recording is a regular file inside the user's folder.
    for (QDirIterator files(userDataFolder + "/Video", {"*.avi"}, QDir::Files | QDir::System | QDir::Hidden,
                            QDirIterator::Subdirectories);
         files.hasNext();)
        if (const QString path = QDir::cleanPath(files.next()); KindAt(path) == PathKind::File)
            free.insert(path);

    RecordingCheck check;
    const bool stored = connection.Atomically(u"更新录像文件名称异常", [&] {
        CTrackRecordTable table(connection);
        std::map<QString, std::vector<int>> lost;  ///< The trials of each recording that is not there.
        for (const auto& [id, name] : table.LoadVideoFileNames()) {
            const QString path = QDir::cleanPath(userFolder.absoluteFilePath(name));
            if (free.erase(path) == 0 && KindAt(path) == PathKind::Nothing)
                lost[path].push_back(id);
        }
        for (const auto& [path, ids] : lost) {
            std::vector<QString> candidates;
            for (const QString& candidate : free)
                if (CanBeRenamedFrom(path, candidate))
                    candidates.push_back(candidate);
            // Of two that fit, either could be another's.
            if (candidates.size() != 1)
                continue;
            for (const int id : ids)
                table.UpdateVideoFileName(id, candidates.front());
            free.erase(candidates.front());
            check.Found.push_back(candidates.front());
        }
    });
    if (!stored)
        free.insert(check.Found.begin(), check.Found.end());
    for (QString& path : check.Found)
        path = userFolder.relativeFilePath(path);
    if (!stored)
        check.Found.clear();
    for (const QString& path : free)
        check.Unnamed.push_back(userFolder.relativeFilePath(path));
    return check;
}

QStringList TellRecordingCheck(const RecordingCheck& check) {
    constexpr int kListed = 20;
    const auto list = [](const QStringList& paths) {
        QString text = QDir::toNativeSeparators(paths.mid(0, kListed).join('\n'));
        if (paths.size() > kListed)
            text += QString("\n……共%1个文件").arg(paths.size());
        return text;
    };
    QStringList notices;
    if (!check.Found.isEmpty())
        notices
            << "程序上次在录像改名之后、记下新名称之前意外结束。以下录像已按其轨迹事件找回,并记下了新名称(在用户文件夹中):\n" +
                   list(check.Found);
    if (!check.Unnamed.isEmpty())
        notices
            << "以下录像文件没有任何轨迹事件记录它,可能是录像时程序意外结束留下的(文件可能不完整),或其轨迹事件已被删除。"
               "请查看后自行保留或删除(在用户文件夹中):\n" +
                   list(check.Unnamed);
    return notices;
}
