#include "base/files.h"

#include <algorithm>
#include <filesystem>

#include <QDir>
#include <QFileInfo>

namespace {

/// In UTF-8 bytes; file systems allow 255 for the whole name.
constexpr qsizetype kLongestStem = 200;

bool IsUnusable(QChar character) {
    return character.category() == QChar::Other_Control || QStringView(uR"(/\:*?"<>|)").contains(character);
}

bool IsReserved(const QString& name) {
    return name.isEmpty() || name == u"." || name == u"..";
}

}  // namespace

bool IsDirectoryPath(const QString& path) {
    return QFileInfo(path).isDir();
}

bool CreateDirectoryPath(const QString& path) {
    return !IsDirectoryPath(path) && QDir().mkpath(path);
}

bool DeleteFolderTree(const QString& path) {
    // Cleaned, because a trailing separator would lead through a link that stands in the folder's place.
    std::error_code error;
    const auto removed = std::filesystem::remove_all(QFile::encodeName(QDir::cleanPath(path)).toStdString(), error);
    return !error && removed > 0;
}

bool IsUsableFileName(const QString& name) {
    return !IsReserved(name) && std::ranges::none_of(name, IsUnusable) && name.toUtf8().size() <= kLongestStem;
}

QString SafeFileName(const QString& name) {
    QString safe = name.left(kLongestStem);
    std::ranges::replace_if(safe, IsUnusable, QChar(u'_'));
    while (safe.toUtf8().size() > kLongestStem || (!safe.isEmpty() && safe.back().isHighSurrogate()))
        safe.chop(1);
    return IsReserved(safe) ? QStringLiteral("_") : safe;
}
