#include "services/StoreSalvage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "services/LocalFiles.h"
#include "services/SqliteStore.h"

namespace svc {

namespace {

// A damaged store may be larger than anything the game writes; it is still copied whole.
constexpr size_t kMaxCopyBytes = size_t{1} << 30;

bool Copy(const std::string& from, const std::string& to, std::string* error) {
    std::optional<std::string> bytes = ReadWholeFile(from, error, kMaxCopyBytes);
    return bytes && WriteFileAtomically(to, *bytes, error);
}

void SyncFolder(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// A store holding `reading`'s rows and settings at `path`; closing it folds its log into the one file.
bool WriteFreshStore(const std::string& path, const StoreReading& reading, std::string* error) {
    SqliteStore::RemoveWithCompanions(path);
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path, false, error);
    if (!store) return false;
    if (!store->Merge(reading.rows, error)) return false;
    for (const auto& [name, value] : reading.meta)
        if (name != "format" && !store->SetMeta(name, value, error)) return false;
    return true;
}

// Whether anything at all, of any kind, is at `path`.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// "<base>-YYYYMMDD-HHMMSS" in UTC, with "-2", "-3", ... when that name, or its log, is taken.
std::string FreeName(const std::string& base, int64_t nowMs) {
    std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm utc{};
    char stamp[32] = "unknown-time";
    if (gmtime_r(&seconds, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string first = base + "-" + stamp;
    std::string name = first;
    for (int n = 2; Exists(name) || Exists(name + "-wal"); ++n) name = first + "-" + std::to_string(n);
    return name;
}

}  // namespace

std::string StoreSalvage::DamagedName(const std::string& path, int64_t nowMs) {
    return FreeName(path + ".damaged", nowMs);
}

std::string StoreSalvage::KeepCopy(const std::string& path, int64_t nowMs, std::string* error) {
    const std::string copy = DamagedName(path, nowMs);
    std::string why;
    // The log and a journal hold what the file has not taken in yet: they belong with the copy, under the names
    // SQLite looks for, so the copy opens as the original did.
    bool copied = Copy(path, copy, &why);
    for (const char* suffix : SqliteStore::kLogSuffixes)
        if (copied && FileHasContent(path + suffix)) copied = Copy(path + suffix, copy + suffix, &why);
    if (!copied) {
        SqliteStore::RemoveWithCompanions(copy);
        if (error) *error = why;
        return "";
    }
    return copy;
}

std::string StoreSalvage::SetAside(const std::string& path, const std::string& suffix, int64_t nowMs,
                                   std::string* error) {
    const std::string aside = FreeName(path + suffix + ".stray", nowMs);
    if (std::rename((path + suffix).c_str(), aside.c_str()) != 0) {
        if (error) *error = "cannot move " + path + suffix + " aside: " + std::strerror(errno);
        return "";
    }
    SyncFolder(path);
    return aside;
}

StoreSalvage::Result StoreSalvage::Replace(const std::string& path, const StoreReading& reading, int64_t nowMs) {
    Result result;
    if (Exists(path) && !FileExists(path)) {
        // Nothing to copy, and opening it to read may wait for ever: the thing itself goes aside.
        const std::string aside = DamagedName(path, nowMs);
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            result.error = "cannot move it aside: " + std::string(std::strerror(errno));
            return result;
        }
        result.damagedCopy = aside;
    } else {
        result.damagedCopy = KeepCopy(path, nowMs, &result.error);
        if (result.damagedCopy.empty()) return result;
    }

    const std::string fresh = path + ".salvage";
    std::string error;
    if (!WriteFreshStore(fresh, reading, &error)) {
        result.error = "cannot write a new store: " + error;
        SqliteStore::RemoveWithCompanions(fresh);
        return result;
    }
    // The original's log and journal must go before the new file takes its name, or SQLite would lay them
    // over the new file.
    SqliteStore::RemoveCompanions(path);
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        result.error = "cannot put the new store in place: " + std::string(std::strerror(errno));
        SqliteStore::RemoveWithCompanions(fresh);
        return result;
    }
    SyncFolder(path);
    result.replaced = true;
    return result;
}

}  // namespace svc
