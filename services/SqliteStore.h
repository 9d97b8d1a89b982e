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

#include "services/CloudMergeRules.h"
#include "services/CloudRecords.h"

struct sqlite3;

namespace svc {

// Why a write to a store, or its opening, failed, as far as it matters to the player: another program holds the
// file, the disk is full (so the save is intact and can be written once there is room), or anything else.
enum class StoreFailure { None, InUse, NoSpace, Other };

class SqliteStore {
public:
    static constexpr int kFormat = 1;
    // How long a look at a store waits for another program's lock before it counts the store as in use.
    static constexpr int kLockWaitMs = 2000;
    // Every store file, even one without a single table, is at least a page of 512 bytes; anything shorter holds
    // something that is not a store.
    static constexpr int64_t kSmallestStore = 512;
    static constexpr int64_t kMaxRunningTotal = CloudMergeRules::kMaxRunningTotal;
    static constexpr int64_t kLatestRealStampMs = CloudMergeRules::kLatestRealStampMs;

    // The store at `path`, creating the file (and, with `createFolder`, its folder) when missing.
    // nullptr, `error` and `failure` when it cannot be opened, is not a database, holds anything this game does
    // not make (a trigger, a view, another table), or was written by a newer format.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, bool createFolder, std::string* error,
                                             StoreFailure* failure = nullptr);
    // Every row of the file at `path` that reads, opened read-only: the file is never written, whatever it holds.
    // A journal or log beside it that belongs to another database is named in `strayCompanions`, and the
    // reading is of the file without it.
    static StoreReading Read(const std::string& path);
    // What SQLite keeps beside a store that the store's state depends on: the write-ahead log and the rollback
    // journal. (The log's index, "-shm", is rebuilt from the log.)
    static constexpr const char* kLogSuffixes[] = {"-wal", "-journal"};
    // Every file SQLite may keep beside a store.
    static constexpr const char* kCompanionSuffixes[] = {"-wal", "-journal", "-shm"};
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
    // settings written (replaced) in the same transaction. On a full disk the log is folded into the file and
    // started again from its beginning, and the transaction is tried once more.
    bool Merge(const CloudSnapshot& rows, std::string* error, const std::map<std::string, std::string>& meta = {});
    // Writes `row` over the stored row of its key whatever their stamps: for a stamp the cloud took as its own
    // time because the device's clock ran ahead of it.
    bool Replace(const StoredVariable& row, std::string* error);
    // Why the latest Merge or SetMeta failed; None after one that succeeded.
    StoreFailure lastFailure() const { return lastFailure_; }

    std::optional<std::string> Meta(const std::string& name, std::string* error = nullptr);
    bool SetMeta(const std::string& name, const std::string& value, std::string* error);

    const std::string& path() const { return path_; }

private:
    SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    static StoreReading ReadChecked(const std::string& path);
    static StoreReading ReadUndoingJournal(const std::string& path);
    static StoreReading ReadWhole(const std::string& path);
    static StoreReading ReadCopy(const std::string& path, bool withCompanions);
    bool Exec(const char* sql, std::string* error);
    bool Prepare(std::string* error);
    bool MergeOnce(const CloudSnapshot& rows, const std::map<std::string, std::string>& meta, std::string* error);
    bool Failed(std::string* error, const std::string& why);

    sqlite3* db_;
    std::string path_;
    StoreFailure lastFailure_ = StoreFailure::None;
};

}  // namespace svc
