// One SQLite file of cloud variables: the device's own store and the file that stands for the cloud alike.
// Every Merge is one transaction (write-ahead log, full sync): a crash leaves the old state or the new, never a mix.
// Read looks at a file without ever writing to it, so a damaged store can be judged before anything touches it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/CloudRecords.h"

struct sqlite3;

namespace svc {

class SqliteStore {
public:
    static constexpr int kFormat = 1;
    // Far above what any play can reach, low enough that the totals of a thousand devices never overflow.
    static constexpr int64_t kMaxRunningTotal = int64_t{1} << 53;
    // The last millisecond of the year 9999: a stamp past it comes from no real clock and loses to every write.
    static constexpr int64_t kLatestRealStampMs = 253402300799999;

    // The store at `path`, creating the file (and, with `createFolder`, its folder) when missing.
    // nullptr and `error` when it cannot be opened, is not a database, or was written by a newer format.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, bool createFolder, std::string* error);
    // Every row of the file at `path` that reads, opened read-only: the file is never written, whatever it holds.
    static StoreReading Read(const std::string& path);
    // What SQLite keeps beside a store that the store's state depends on: the write-ahead log and the rollback
    // journal. (The log's index, "-shm", is rebuilt from the log.)
    static constexpr const char* kLogSuffixes[] = {"-wal", "-journal"};
    // Removes the log, its index and the journal of the store at `path`, whichever are there.
    static void RemoveCompanions(const std::string& path);
    // The store's file and its companions.
    static void RemoveWithCompanions(const std::string& path);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Every row; nullopt and `error` when a table cannot be read to its end. Rows that do not read (a running
    // total that is not a whole number in range) are left out with one line each in `notes`.
    std::optional<CloudSnapshot> Load(std::string* error, std::vector<std::string>* notes = nullptr);
    // Per variable the later stamp is kept, per counter entry the larger running totals, all in one transaction;
    // merging the same rows twice changes nothing, so stores can exchange rows freely. A stored stamp past any
    // real clock, or a stored running total that does not read, gives way to the row merged in. `meta`:
    // settings written (replaced) in the same transaction.
    bool Merge(const CloudSnapshot& rows, std::string* error, const std::map<std::string, std::string>& meta = {});

    std::optional<std::string> Meta(const std::string& name, std::string* error = nullptr);
    bool SetMeta(const std::string& name, const std::string& value, std::string* error);

    const std::string& path() const { return path_; }

private:
    SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    static StoreReading ReadChecked(const std::string& path);
    static StoreReading ReadWhole(const std::string& path);
    bool Exec(const char* sql, std::string* error);
    bool Prepare(std::string* error);

    sqlite3* db_;
    std::string path_;
};

}  // namespace svc
