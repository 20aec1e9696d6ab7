#include "app/single_instance.h"

#include <cerrno>
#include <sys/file.h>

SingleInstance::SingleInstance(const QString& programFolder) : Lock(programFolder + "/VELDORANKEST") {
    AnotherRunning =
        Lock.open(QIODevice::Append) && flock(Lock.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}
