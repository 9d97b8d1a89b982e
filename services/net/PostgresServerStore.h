// The cloud server's store in PostgreSQL, for several servers over one database: every conflict is settled by
// the database (upserts with the shared rules, row locks for joins), never in a server's memory.
// Connections are pooled per process; a merge that meets a deadlock or a serialization failure is retried.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/net/CloudServerStore.h"

typedef struct pg_conn PGconn;

namespace svc {

class PostgresServerStore : public CloudServerStore {
public:
    // Connections kept open while idle; more are opened for a burst and closed after it.
    static constexpr size_t kMaxIdleConnections = 16;

    static std::unique_ptr<PostgresServerStore> Open(const std::string& conninfo, std::string* error);
    ~PostgresServerStore() override;
    PostgresServerStore(const PostgresServerStore&) = delete;
    PostgresServerStore& operator=(const PostgresServerStore&) = delete;

    bool CreateAccount(const std::string& name, const std::string& passHash, bool* taken, std::string* error) override;
    std::optional<CloudServerAccount> FindAccount(const std::string& name, std::string* error) override;
    bool AddToken(int64_t account, const std::string& tokenHash, std::string* error) override;
    std::optional<int64_t> AccountOfToken(const std::string& tokenHash, std::string* error) override;
    bool RevokeToken(const std::string& tokenHash, std::string* error) override;
    std::optional<CloudSnapshot> Pull(int64_t account, std::string* error) override;
    bool Merge(int64_t account, const CloudPush& push, const Joiner& join, std::string* error) override;

private:
    explicit PostgresServerStore(std::string conninfo) : conninfo_(std::move(conninfo)) {}
    PGconn* Take(std::string* error);
    void Give(PGconn* conn);

    std::string conninfo_;
    std::mutex lock_;
    std::vector<PGconn*> idle_;
};

}  // namespace svc
