// A disk that fills up, for the save tests: while one lives, SQLite works through a file system over the real one
// in which the files of one folder share a capacity. A write that would grow them past it fails as a full disk
// fails (no space left on the device); what is freed, by a truncated log or a removed file, can be written again.
#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <string>

namespace testsupport {

// Registers a copy of SQLite's default VFS as the new default and forwards file calls to the real
// one, stopping those that would push the folder past its capacity. Open places a File in front of
// the real file's own memory, and the io_ functions use it to get from SQLite's handle to the
// owner and to the real file. Writes, truncates and growth of the shared index all ask Fits, which
// measures the folder afresh. SQLite keeps pointers into this object, so connections opened
// through it must be closed before it goes.
class FullDiskVfs {
public:
    explicit FullDiskVfs(std::string folder) : folder_(std::move(folder)) {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "runes-full-disk";
        // SQLite allocates this many bytes for a handle: our File first, then room for whatever
        // the real VFS keeps for its own.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        vfs_.xGetLastError = &LastError;
        vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) { return Base(v)->xDelete(Base(v), name, sync); };
        vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Base(v)->xAccess(Base(v), name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
            return Base(v)->xFullPathname(Base(v), name, n, out);
        };
        io_ = {};
        // Version 2 brings the xShm methods that write-ahead logging needs and version 3 brings
        // xFetch and xUnfetch; with a lower number SQLite would not call them.
        io_.iVersion = 3;
        io_.xClose = [](sqlite3_file* f) {
            int rc = Inner(f)->pMethods->xClose(Inner(f));
            // Open built this File by placement new in memory SQLite owns, so only its destructor
            // runs here, after the real file is closed; the memory is SQLite's to free.
            Outer(f)->~File();
            return rc;
        };
        io_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return Inner(f)->pMethods->xRead(Inner(f), p, n, at);
        };
        io_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            File* me = Outer(f);
            // Only the end of the write matters: in a 4096-byte file, 4096 bytes at offset 0 end
            // at 4096 and pass on a full disk, while the same bytes at 4096 need 4096 more.
            if (!me->owner->Fits(me, at + n)) return SQLITE_FULL;
            return Inner(f)->pMethods->xWrite(Inner(f), p, n, at);
        };
        io_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            File* me = Outer(f);
            if (!me->owner->Fits(me, size)) return SQLITE_FULL;
            return Inner(f)->pMethods->xTruncate(Inner(f), size);
        };
        io_.xSync = [](sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); };
        io_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Inner(f)->pMethods->xFileSize(Inner(f), size);
        };
        io_.xLock = [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xLock(Inner(f), lock); };
        io_.xUnlock = [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xUnlock(Inner(f), lock); };
        io_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
        };
        io_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
        };
        io_.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
        io_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
        };
        // The log's index grows by whole regions, which the real file system writes without xWrite.
        io_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            File* me = Outer(f);
            // Region numbers start at 0, so mapping region 1 at 32768 bytes each needs a file of
            // 65536. Without extend nothing is to grow, so no check is made.
            if (extend && !me->owner->Fits(me->path + "-shm", int64_t{region + 1} * size)) {
                // The result code says only that the index could not be sized; LastError hands
                // this errno to SQLite as the reason.
                me->owner->lastErrno_ = ENOSPC;
                return SQLITE_IOERR_SHMSIZE;
            }
            return Inner(f)->pMethods->xShmMap(Inner(f), region, size, extend, out);
        };
        io_.xShmLock = [](sqlite3_file* f, int at, int n, int flags) {
            return Inner(f)->pMethods->xShmLock(Inner(f), at, n, flags);
        };
        io_.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
        io_.xShmUnmap = [](sqlite3_file* f, int del) { return Inner(f)->pMethods->xShmUnmap(Inner(f), del); };
        io_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return Inner(f)->pMethods->xFetch(Inner(f), at, n, out);
        };
        io_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return Inner(f)->pMethods->xUnfetch(Inner(f), at, p);
        };
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // From now on the folder's files may grow by `bytes` in all.
    void SetFree(int64_t bytes) { capacity_ = Used() + bytes; }
    void SetUnlimited() { capacity_ = std::numeric_limits<int64_t>::max(); }

private:
    struct File {
        sqlite3_file base;  // must come first: SQLite sees this one
        FullDiskVfs* owner;
        std::string path;
        bool limited;
    };
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(Outer(f) + 1); }
    static File* Outer(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static sqlite3_vfs* Base(sqlite3_vfs* v) { return static_cast<FullDiskVfs*>(v->pAppData)->base_; }
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        File* me = Outer(f);
        new (me) File{{}, self, name ? name : "", false};
        me->limited = name && std::string(name).rfind(self->folder_, 0) == 0;
        // Cleared first so that afterwards it tells whether the real open left a file to close,
        // which by SQLite's rules it may do even when it returns an error.
        Inner(f)->pMethods = nullptr;
        int rc = self->base_->xOpen(self->base_, name, Inner(f), flags, outFlags);
        if (Inner(f)->pMethods) {
            me->base.pMethods = &self->io_;
        } else {
            // SQLite never closes a file that did not open.
            me->~File();
            f->pMethods = nullptr;
        }
        return rc;
    }
    static int LastError(sqlite3_vfs* vfs, int n, char* out) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        // Reported once and then cleared, so a later failure of the real file system gets its own
        // error.
        if (self->lastErrno_ != 0) {
            const int e = self->lastErrno_;
            self->lastErrno_ = 0;
            return e;
        }
        return self->base_->xGetLastError(self->base_, n, out);
    }

    // Sizes are counted anew for each check, which is how removed files and shortened logs give
    // space back. A folder that can't be read counts as 0.
    int64_t Used() const {
        int64_t used = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
            if (entry.is_regular_file(ec)) used += static_cast<int64_t>(entry.file_size(ec));
        return used;
    }
    int64_t SizeOf(const std::string& path) const {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
    }
    bool Fits(File* file, int64_t end) { return !file->limited || Fits(file->path, end); }
    bool Fits(const std::string& path, int64_t end) {
        if (path.rfind(folder_, 0) != 0) return true;
        // With 10000 bytes used and SetFree(4096) the capacity is 14096: growth of 4096 passes,
        // 4097 fails. A change that adds nothing passes whatever the folder holds.
        const int64_t grow = end - SizeOf(path);
        return grow <= 0 || Used() + grow <= capacity_;
    }

    std::string folder_;
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods io_{};
    int64_t capacity_ = std::numeric_limits<int64_t>::max();
    int lastErrno_ = 0;
};

}  // namespace testsupport
