#include "app/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "base/own_files.h"

namespace {

constexpr auto kAnotherRunning = "本程序的另外一个实例正在运行...";

/// Why the system refused the lock, in the operator's words.
QString ReasonOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "本程序没有建立或打开它的权限;请恢复本程序对程序文件夹和此文件的读写权限";
    case EROFS:
        return "程序文件夹所在的磁盘是只读的";
    case ENOSPC:
    case EDQUOT:
        return "磁盘已满";
    case ENOENT:
    case ENOTDIR:
        return "程序文件夹不存在";
    case ENOLCK:
        return "程序文件夹所在的文件系统不支持文件锁";
    default:
        return QString("系统错误%1").arg(error);
    }
}

/// Opens and locks the file; returns why that failed, or kAnotherRunning.
QString TakeLock(const QString& path, int& lock) {
    if (QString refusal = OwnFileRefusal(path); !refusal.isEmpty())
        return refusal;
    // Without blocking, so that a FIFO put there meanwhile cannot hang the start; what was opened is looked at again.
    lock = ::open(QFile::encodeName(path).constData(),
                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (lock < 0)
        return ReasonOf(errno);
    struct stat status {};
    if (::fstat(lock, &status) != 0 || !S_ISREG(status.st_mode))
        return "它不是普通文件";
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0)
        return {};
    return errno == EWOULDBLOCK ? kAnotherRunning : ReasonOf(errno);
}

}  // namespace

SingleInstance::SingleInstance(const QString& programFolder) {
    const QString path = programFolder + "/VELDORANKEST";
    Refusal = TakeLock(path, Lock);
    if (!Refusal.isEmpty() && Refusal != kAnotherRunning)
        Refusal = QString("无法取得防止程序同时运行两次的锁文件%1:%2。为免两个程序同时改动同一份数据,本程序不启动")
                      .arg(QDir::toNativeSeparators(path), Refusal);
}

SingleInstance::~SingleInstance() {
    if (Lock >= 0)
        ::close(Lock);
}
