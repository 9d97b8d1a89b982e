// One SQLite file of cloud variables: the device's own store and the file that stands for the cloud alike.
// Every Merge is one transaction (write-ahead log, full sync): a crash leaves the old state or the new, never a mix.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "services/CloudRecords.h"

struct sqlite3;

namespace svc {

class SqliteStore {
public:
    static constexpr int kFormat = 1;

    // The store at `path`, creating the file (and, with `createFolder`, its folder) when missing.
    // nullptr and `error` when it cannot be opened, is not a database, or was written by a newer format.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, bool createFolder, std::string* error);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<CloudSnapshot> Load(std::string* error);
    // Per variable the later stamp is kept, per counter entry the larger running totals, all in one transaction;
    // merging the same rows twice changes nothing, so stores can exchange rows freely.
    bool Merge(const CloudSnapshot& rows, std::string* error);

    std::optional<std::string> Meta(const std::string& name, std::string* error = nullptr);
    bool SetMeta(const std::string& name, const std::string& value, std::string* error);

    const std::string& path() const { return path_; }

private:
    SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    bool Exec(const char* sql, std::string* error);
    bool Prepare(std::string* error);

    sqlite3* db_;
    std::string path_;
};

}  // namespace svc
