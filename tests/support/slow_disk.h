#pragma once

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <sqlcipher/sqlite3.h>

/// A slow disk under every database that is opened while one lives: each sync of a database file or its journal takes
/// as long as the test says, as on a busy or network disk. With no delay set, it is the machine's own disk.
class SlowDisk {
public:
    SlowDisk() { Install(); }
    ~SlowDisk() { SetSyncDelay({}); }
    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;

    /// From now on, for any thread.
    void SetSyncDelay(std::chrono::milliseconds delay) { Delay() = delay.count(); }

private:
    static std::atomic<long>& Delay() {
        static std::atomic<long> milliseconds = 0;
        return milliseconds;
    }

    static sqlite3_vfs*& Real() {
        static sqlite3_vfs* real = nullptr;
        return real;
    }

    /// A file's methods, with a wait before each sync. Files of one kind share their methods, so a few tables serve.
    template <int Slot>
    struct Slowed {
        static int Sync(sqlite3_file* file, int flags) {
            std::this_thread::sleep_for(std::chrono::milliseconds(Delay().load()));
            return Own->xSync(file, flags);
        }

        static inline const sqlite3_io_methods* Own = nullptr;
        static inline sqlite3_io_methods Methods{};
    };

    template <int Slot = 0>
    static const sqlite3_io_methods* SlowMethods(const sqlite3_io_methods* own) {
        using Table = Slowed<Slot>;
        if (!Table::Own) {
            Table::Methods = *own;
            Table::Methods.xSync = &Table::Sync;
            Table::Own = own;
        }
        if (Table::Own == own)
            return &Table::Methods;
        if constexpr (Slot < 3)
            return SlowMethods<Slot + 1>(own);
        else
            throw std::logic_error("too many kinds of database file");
    }

    static void Install() {
        static const bool installed = [] {
            static sqlite3_vfs slow = *(Real() = sqlite3_vfs_find(nullptr));
            slow.zName = "slow-disk";
            slow.pNext = nullptr;
            slow.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
                const int status = Real()->xOpen(Real(), name, file, flags, outFlags);
                if (file->pMethods)
                    file->pMethods = SlowMethods(file->pMethods);
                return status;
            };
            return sqlite3_vfs_register(&slow, 1) == SQLITE_OK;
        }();
        if (!installed)
            throw std::runtime_error("cannot slow the disk down");
    }
};
