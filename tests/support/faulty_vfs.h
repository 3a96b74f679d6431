#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace limo::testing {

// A SQLite file system over the system's own that fails the way a disk does, for the tests of the stored
// settings. It is installed as the default, so every connection the test process opens goes through it:
//   - read_only: files open for reading only and none can be made, as on a read-only disk or folder;
//   - full: every write fails with "database or disk is full";
//   - exit_at_write(n): the process ends (_exit) just before its n-th write from now, as a kill would end it;
//   - tell_at_first_write(fd): a byte goes to the pipe `fd` just before the next write, so another process
//     can kill this one part-way through what it is writing.
class FaultyVfs {
  public:
    enum class Fault { none, read_only, full };

    // Installs it once per process and returns it with no fault set.
    static FaultyVfs& install() {
        static FaultyVfs vfs;
        vfs.fault_ = Fault::none;
        vfs.writes_before_exit_ = 0;
        vfs.tell_fd_ = -1;
        return vfs;
    }

    void set(Fault fault) { fault_ = fault; }
    void exit_at_write(int n) { writes_before_exit_ = n; }
    void tell_at_first_write(int fd) { tell_fd_ = fd; }

  private:
    // SQLite allocates szOsFile bytes and passes them as a sqlite3_file*, so base must stay the
    // first member for as_file to work. real points further into that same block.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    // Rounds up to a multiple of 16 to keep the real file object behind the header aligned: 16
    // stays 16, and 24 gives 39 & ~15 = 32.
    static constexpr std::size_t kRealOffset = (sizeof(File) + 15) & ~std::size_t{15};

    FaultyVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "limo-faulty";
        vfs_.szOsFile = static_cast<int>(kRealOffset) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &open;
        vfs_.xDelete = &remove;
        methods_ = {};
        methods_.iVersion = 3;
        methods_.xClose = [](sqlite3_file* f) {
            File* file = as_file(f);
            int code = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
            file->base.pMethods = nullptr;
            return code;
        };
        methods_.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
            return real(f)->pMethods->xRead(real(f), data, amount, offset);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
            FaultyVfs& vfs = *instance();
            if (vfs.writes_before_exit_ > 0 && --vfs.writes_before_exit_ == 0) ::_exit(0);
            if (const int fd = vfs.tell_fd_.exchange(-1); fd >= 0) {
                const char byte = 1;
                if (::write(fd, &byte, 1) != 1) ::_exit(1);
            }
            if (vfs.fault_ == Fault::full) return SQLITE_FULL;
            if (vfs.fault_ == Fault::read_only) return SQLITE_READONLY;
            return real(f)->pMethods->xWrite(real(f), data, amount, offset);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            if (instance()->fault_ == Fault::read_only) return SQLITE_READONLY;
            return real(f)->pMethods->xTruncate(real(f), size);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
        methods_.xUnlock = [](sqlite3_file* f, int lock) {
            return real(f)->pMethods->xUnlock(real(f), lock);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
        };
        methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
            return real(f)->pMethods->xShmUnmap(real(f), remove);
        };
        methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
            return real(f)->pMethods->xFetch(real(f), offset, amount, out);
        };
        methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* pointer) {
            return real(f)->pMethods->xUnfetch(real(f), offset, pointer);
        };
        sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
    }

    static FaultyVfs* instance() {
        // SQLite takes plain function pointers, so the lambdas capture nothing and find the object
        // through the registry. The name must match zName.
        return static_cast<FaultyVfs*>(sqlite3_vfs_find("limo-faulty")->pAppData);
    }
    static File* as_file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return as_file(f)->real; }

    static int open(sqlite3_vfs* self, const char* name, sqlite3_file* f, int flags, int* out_flags) {
        FaultyVfs& vfs = *static_cast<FaultyVfs*>(self->pAppData);
        File* file = as_file(f);
        // Stays null unless the real open succeeds, which tells SQLite not to call xClose after a
        // failed open.
        file->base.pMethods = nullptr;
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
        if (vfs.fault_ == Fault::read_only && (flags & SQLITE_OPEN_READWRITE)) {
            int exists = 0;
            // A null name means a temporary file, which would have to be created, so it fails like
            // a missing one.
            if (name == nullptr ||
                vfs.real_->xAccess(vfs.real_, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists)
                return SQLITE_CANTOPEN;
            // An existing file still opens, with less access: READWRITE | CREATE (2 | 4) becomes
            // READONLY (1).
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int code = vfs.real_->xOpen(vfs.real_, name, file->real, flags, out_flags);
        if (code == SQLITE_OK) file->base.pMethods = &vfs.methods_;
        return code;
    }

    static int remove(sqlite3_vfs* self, const char* name, int sync_dir) {
        FaultyVfs& vfs = *static_cast<FaultyVfs*>(self->pAppData);
        if (vfs.fault_ == Fault::read_only) return SQLITE_IOERR_DELETE;
        return vfs.real_->xDelete(vfs.real_, name, sync_dir);
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::atomic<Fault> fault_{Fault::none};
    std::atomic<int> writes_before_exit_{0};
    std::atomic<int> tell_fd_{-1};
};

}  // namespace limo::testing
