/*
 * Decides by file type and size whether a path may be used, and reads small files whole within a
 * limit. The path checks return a refusal text, empty when there is no objection, and share the
 * same type mapping and wording. The reader opens first and then examines the open descriptor, so
 * its checks and its reading concern the same file even if the name is replaced meanwhile.
 */
#include "base/own_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

PathKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return PathKind::File;
    if (S_ISDIR(mode))
        return PathKind::Folder;
    if (S_ISLNK(mode))
        return PathKind::Link;
    return PathKind::Other;
}

QString KindRefusal(PathKind kind, const QString& path) {
    switch (kind) {
    case PathKind::Link:
        return QStringLiteral("%1是一个符号链接,本程序不通过链接读写文件").arg(path);
    case PathKind::Folder:
        return QStringLiteral("%1是一个文件夹,不是文件").arg(path);
    case PathKind::Other:
        return QStringLiteral("%1不是普通文件(是管道、设备或套接字),本程序不读写它").arg(path);
    case PathKind::Nothing:
    // These two kinds give no refusal and fall through to the empty text.
    case PathKind::File:
        break;
    }
    return {};
}

QString SizeRefusal(const QString& path, qint64 size) {
    return QStringLiteral("文件%1有%2字节,比本程序能写出的大,不是本程序的文件").arg(path).arg(size);
}

/// Closes the descriptor when it goes out of scope.
struct Descriptor {
    // Negative means that the open failed and there is nothing to close.
    int Value = -1;
    ~Descriptor() {
        if (Value >= 0)
            ::close(Value);
    }
};

}  // namespace

PathKind KindAt(const QString& path) {
    struct stat status {};
    // Any failure of lstat counts as nothing there, a folder that may not be searched as well as a
    // missing name.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return PathKind::Nothing;
    return KindOf(status.st_mode);
}

QString OwnFileRefusal(const QString& path, qint64 maxBytes) {
    struct stat status {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (const PathKind kind = KindOf(status.st_mode); kind != PathKind::File)
        return KindRefusal(kind, Native(path));
    // The limit itself is allowed: with 4096, a file of 4096 bytes passes and one of 4097 is
    // refused.
    if (maxBytes >= 0 && status.st_size > maxBytes)
        return SizeRefusal(Native(path), status.st_size);
    return {};
}

QString ChosenFileRefusal(const QString& path) {
    struct stat status {};
    // stat follows links, so the kind is that of the target, and a link whose target is missing
    // counts as nothing there.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    const PathKind kind = KindOf(status.st_mode);
    return kind == PathKind::File ? QString() : KindRefusal(kind, Native(path));
}

QString OwnFolderRefusal(const QString& path) {
    switch (KindAt(path)) {
    case PathKind::Nothing:
    case PathKind::Folder:
        return {};
    case PathKind::Link:
        return QStringLiteral("%1是一个符号链接,不是文件夹").arg(Native(path));
    case PathKind::File:
    case PathKind::Other:
        return QStringLiteral("%1不是文件夹").arg(Native(path));
    }
    return {};
}

std::optional<QByteArray> ReadOwnFile(const QString& path, qint64 maxBytes, QString* refusal) {
    const auto refuse = [refusal](QString why) -> std::optional<QByteArray> {
        if (refusal)
            *refusal = std::move(why);
        return std::nullopt;
    };
    // Non-blocking, so that opening a FIFO returns at once; the kind is then taken from what was opened.
    Descriptor file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.Value < 0) {
        // With O_NOFOLLOW, a link at the last part of the path makes open fail with ELOOP.
        if (errno == ELOOP)
            return refuse(KindRefusal(PathKind::Link, Native(path)));
        if (errno == ENOENT || errno == ENOTDIR)
            return refuse(QStringLiteral("文件%1不存在").arg(Native(path)));
        return refuse(QStringLiteral("无法读取文件%1").arg(Native(path)));
    }
    struct stat status {};
    if (::fstat(file.Value, &status) != 0)
        return refuse(QStringLiteral("无法读取文件%1").arg(Native(path)));
    // A folder can be opened for reading too, so a successful open does not yet prove a regular
    // file.
    if (const PathKind kind = KindOf(status.st_mode); kind != PathKind::File)
        return refuse(KindRefusal(kind, Native(path)));
    if (status.st_size > maxBytes)
        return refuse(SizeRefusal(Native(path), status.st_size));

    // The file can grow while it is read: one byte past the limit tells.
    QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
    qint64 filled = 0;
    // One read may deliver fewer bytes than asked for, so the loop goes on until the end of the
    // file or a full buffer.
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.Value, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        // A signal interrupted the call before it read anything, so it is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return refuse(QStringLiteral("无法读取文件%1").arg(Native(path)));
        if (count == 0)
            break;
        filled += count;
    }
    // With a limit of 4096 the buffer holds 4097 bytes; filling the last one shows that the file
    // outgrew the limit after the size check.
    if (filled > maxBytes)
        return refuse(SizeRefusal(Native(path), filled));
    bytes.truncate(filled);
    return bytes;
}
