// The cloud server's store in one SQLite file: accounts, token hashes and rows of every account.
// One connection behind a lock; each merge is one immediate transaction in the write-ahead log, fully synced.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "services/net/CloudServerStore.h"

struct sqlite3;

namespace svc {

class SqliteServerStore : public CloudServerStore {
public:
    static std::unique_ptr<SqliteServerStore> Open(const std::string& path, std::string* error);
    ~SqliteServerStore() override;
    SqliteServerStore(const SqliteServerStore&) = delete;
    SqliteServerStore& operator=(const SqliteServerStore&) = delete;

    bool CreateAccount(const std::string& name, const std::string& passHash, bool* taken, std::string* error) override;
    std::optional<CloudServerAccount> FindAccount(const std::string& name, std::string* error) override;
    bool AddToken(int64_t account, const std::string& tokenHash, std::string* error) override;
    std::optional<int64_t> AccountOfToken(const std::string& tokenHash, std::string* error) override;
    bool RevokeToken(const std::string& tokenHash, std::string* error) override;
    std::optional<CloudSnapshot> Pull(int64_t account, std::string* error) override;
    bool Merge(int64_t account, const CloudPush& push, const Joiner& join, std::string* error) override;

private:
    explicit SqliteServerStore(sqlite3* db) : db_(db) {}
    bool Exec(const char* sql, std::string* error);
    bool MergeRows(int64_t account, const CloudPush& push, const Joiner& join, std::string* error);

    sqlite3* db_;
    std::mutex lock_;
};

}  // namespace svc
