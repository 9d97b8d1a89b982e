/*
 * Keeps accounts, tokens and cloud rows in PostgreSQL through libpq. A method takes a connection
 * from the idle pool or opens one, runs its statements, turns the result into rows or an error
 * text, and gives the connection back. The pool is what threads share, and lock_ is held just
 * while it is touched, so calls run side by side on connections of their own. Open creates the
 * tables before a store is handed out. Merge writes its rows in one transaction and may run it
 * again.
 */
#include "services/net/PostgresServerStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <tuple>

#include "services/CloudMergeRules.h"

namespace svc {

namespace {

int64_t PgNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One result, cleared when it goes.
class PgResult {
public:
    // Owns the result from here on. libpq accepts a null one: PQclear ignores it and
    // PQresultStatus reports a fatal error, so Ok() is false.
    explicit PgResult(PGresult* r) : r_(r) {}
    ~PgResult() { PQclear(r_); }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    bool Ok() const {
        ExecStatusType s = PQresultStatus(r_);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    int Rows() const { return PQntuples(r_); }
    std::string Text(int row, int col) const { return PQgetvalue(r_, row, col); }
    int64_t Int(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }
    std::string State() const {
        const char* s = PQresultErrorField(r_, PG_DIAG_SQLSTATE);
        return s ? s : "";
    }

private:
    PGresult* r_;
};

// Values travel apart from the SQL text, so they need no quoting. The pointers lead into params,
// which outlives the call; with no types given the server infers them, and results come back as
// text.
PGresult* PgRun(PGconn* c, const char* sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    return PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
}

// True on failure, with the connection's message in error less its trailing newlines. It reads the
// connection, so it has to run before Give, which may close it.
bool PgFailed(PGconn* c, const PgResult& r, std::string* error) {
    if (r.Ok()) return false;
    *error = PQerrorMessage(c);
    while (!error->empty() && error->back() == '\n') error->pop_back();
    return true;
}

// A stored value as a kind letter and a text: the column types of PostgreSQL cannot hold SQLite's any-value.
std::pair<std::string, std::string> PgValueColumns(const StoredValue& v) {
    if (auto* i = std::get_if<int64_t>(&v)) return {"i", std::to_string(*i)};
    if (auto* d = std::get_if<double>(&v)) {
        char text[40];
        // Seventeen significant digits bring back the same double: 0.1 is kept as
        // 0.10000000000000001. The longest such text, with sign and exponent, has 24 characters
        // and fits.
        std::snprintf(text, sizeof text, "%.17g", *d);
        return {"f", text};
    }
    if (auto* s = std::get_if<std::string>(&v)) return {"s", *s};
    return {"n", ""};
}

// Inverse of PgValueColumns. A number that does not parse, or an unknown kind letter, becomes the
// empty value instead of an exception.
StoredValue PgValueOf(const std::string& kind, const std::string& text) {
    try {
        if (kind == "i") return static_cast<int64_t>(std::stoll(text));
        if (kind == "f") return std::stod(text);
    } catch (...) {
        return std::monostate{};
    }
    if (kind == "s") return text;
    return std::monostate{};
}

// `first` is the column of the type; kind, value, stamp and device must follow it in that order.
// Pull passes 1 because its column 0 is the key; the single-row queries in Merge pass 0.
StoredVariable PgRowOf(const PgResult& r, int row, int first, const std::string& key) {
    return {key,
            r.Text(row, first),
            PgValueOf(r.Text(row, first + 1), r.Text(row, first + 2)),
            {r.Int(row, first + 3), r.Text(row, first + 4)}};
}

// The order is that of $1 to $7 in the upsert, replace and device-row statements of Merge, so a
// change here has to be made in all three.
std::vector<std::string> PgRowParams(int64_t account, const StoredVariable& v) {
    auto [kind, text] = PgValueColumns(v.value);
    return {std::to_string(account), v.key, v.type, kind, text, std::to_string(v.stamp.timeMs), v.stamp.device};
}

// The ON CONFLICT clauses rely on these primary keys: one variable per account and key, but one
// counter and one device row per account, key and device.
constexpr const char* kServerPgSchema =
    "CREATE TABLE IF NOT EXISTS accounts(id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
    "pass_hash TEXT NOT NULL, made_ms BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tokens(hash TEXT PRIMARY KEY, account BIGINT NOT NULL REFERENCES accounts(id), "
    "made_ms BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS variables(account BIGINT NOT NULL, key TEXT NOT NULL, type TEXT NOT NULL, "
    "kind CHAR(1) NOT NULL, value TEXT NOT NULL, stamp_ms BIGINT NOT NULL, device TEXT NOT NULL, "
    "PRIMARY KEY(account, key));"
    "CREATE TABLE IF NOT EXISTS counters(account BIGINT NOT NULL, key TEXT NOT NULL, device TEXT NOT NULL, "
    "added BIGINT NOT NULL, removed BIGINT NOT NULL, PRIMARY KEY(account, key, device));"
    "CREATE TABLE IF NOT EXISTS device_rows(account BIGINT NOT NULL, key TEXT NOT NULL, device TEXT NOT NULL, "
    "type TEXT NOT NULL, kind CHAR(1) NOT NULL, value TEXT NOT NULL, stamp_ms BIGINT NOT NULL, "
    "PRIMARY KEY(account, key, device));";

// Two servers starting together would both create the tables; a lock held for the transaction lets one do it.
constexpr const char* kServerPgSchemaLock = "SELECT pg_advisory_xact_lock(72177001);";

}  // namespace

std::unique_ptr<PostgresServerStore> PostgresServerStore::Open(const std::string& conninfo, std::string* error) {
    std::unique_ptr<PostgresServerStore> store(new PostgresServerStore(conninfo));
    PGconn* c = store->Take(error);
    if (!c) return nullptr;
    bool ok = true;
    // The advisory lock lasts until COMMIT, so the next server to get it finds the tables made. A
    // failed statement leaves the transaction open, and Give then closes the connection, which
    // undoes it.
    for (const char* sql : {"BEGIN;", kServerPgSchemaLock, kServerPgSchema, "COMMIT;"}) {
        PgResult r(PQexec(c, sql));
        if (PgFailed(c, r, error)) {
            ok = false;
            break;
        }
    }
    store->Give(c);
    return ok ? std::move(store) : nullptr;
}

PostgresServerStore::~PostgresServerStore() {
    for (PGconn* c : idle_) PQfinish(c);
}

PGconn* PostgresServerStore::Take(std::string* error) {
    {
        // The lock covers the pool alone: connecting can take long and would hold up other
        // threads.
        std::lock_guard guard(lock_);
        if (!idle_.empty()) {
            PGconn* c = idle_.back();
            idle_.pop_back();
            return c;
        }
    }
    PGconn* c = PQconnectdb(conninfo_.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        *error = PQerrorMessage(c);
        while (!error->empty() && error->back() == '\n') error->pop_back();
        PQfinish(c);
        return nullptr;
    }
    return c;
}

void PostgresServerStore::Give(PGconn* c) {
    // A broken connection, or one still inside a transaction, would spoil the next caller's work,
    // so it is closed instead of pooled.
    if (PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_IDLE) {
        PQfinish(c);
        return;
    }
    std::lock_guard guard(lock_);
    // Past the cap a burst's extra connections close rather than stay open on the database for ever.
    if (idle_.size() >= kMaxIdleConnections) {
        PQfinish(c);
        return;
    }
    idle_.push_back(c);
}

bool PostgresServerStore::CreateAccount(const std::string& name, const std::string& passHash, bool* taken,
                                        std::string* error) {
    *taken = false;
    PGconn* c = Take(error);
    if (!c) return false;
    PgResult r(PgRun(c, "INSERT INTO accounts(name, pass_hash, made_ms) VALUES($1, $2, $3);",
                     {name, passHash, std::to_string(PgNowMs())}));
    // 23505 is PostgreSQL's unique violation: the name exists. The call still returns false with
    // an error text, and taken tells this case from a failure of the database.
    bool failed = PgFailed(c, r, error);
    *taken = failed && r.State() == "23505";
    Give(c);
    return !failed;
}

std::optional<CloudServerAccount> PostgresServerStore::FindAccount(const std::string& name, std::string* error) {
    // An empty return has two meanings: error stays empty when no account has the name, and holds
    // a text when the database failed.
    error->clear();
    PGconn* c = Take(error);
    if (!c) return std::nullopt;
    PgResult r(PgRun(c, "SELECT id, pass_hash FROM accounts WHERE name = $1;", {name}));
    std::optional<CloudServerAccount> found;
    if (!PgFailed(c, r, error) && r.Rows() == 1) found = CloudServerAccount{r.Int(0, 0), name, r.Text(0, 1)};
    Give(c);
    return found;
}

bool PostgresServerStore::AddToken(int64_t account, const std::string& tokenHash, std::string* error) {
    PGconn* c = Take(error);
    if (!c) return false;
    PgResult r(PgRun(c, "INSERT INTO tokens(hash, account, made_ms) VALUES($1, $2, $3);",
                     {tokenHash, std::to_string(account), std::to_string(PgNowMs())}));
    bool ok = !PgFailed(c, r, error);
    Give(c);
    return ok;
}

std::optional<int64_t> PostgresServerStore::AccountOfToken(const std::string& tokenHash, std::string* error) {
    error->clear();
    PGconn* c = Take(error);
    if (!c) return std::nullopt;
    PgResult r(PgRun(c, "SELECT account FROM tokens WHERE hash = $1;", {tokenHash}));
    std::optional<int64_t> account;
    if (!PgFailed(c, r, error) && r.Rows() == 1) account = r.Int(0, 0);
    Give(c);
    return account;
}

bool PostgresServerStore::RevokeToken(const std::string& tokenHash, std::string* error) {
    PGconn* c = Take(error);
    if (!c) return false;
    PgResult r(PgRun(c, "DELETE FROM tokens WHERE hash = $1;", {tokenHash}));
    bool ok = !PgFailed(c, r, error);
    Give(c);
    return ok;
}

std::optional<CloudSnapshot> PostgresServerStore::Pull(int64_t account, std::string* error) {
    PGconn* c = Take(error);
    if (!c) return std::nullopt;
    const std::string id = std::to_string(account);
    // One snapshot of both tables: the counters read belong to the same moment as the variables.
    PgResult begin(PQexec(c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;"));
    PgResult vars(PgRun(c, "SELECT key, type, kind, value, stamp_ms, device FROM variables WHERE account = $1;", {id}));
    PgResult counters(PgRun(c, "SELECT key, device, added, removed FROM counters WHERE account = $1;", {id}));
    // COMMIT also ends a transaction that a failed SELECT has aborted, by rolling it back, so the
    // connection can return to the pool. Rows are built only if all four results are good, so half
    // a snapshot is not returned.
    PgResult end(PQexec(c, "COMMIT;"));
    std::optional<CloudSnapshot> rows;
    if (!PgFailed(c, begin, error) && !PgFailed(c, vars, error) && !PgFailed(c, counters, error) &&
        !PgFailed(c, end, error)) {
        rows.emplace();
        for (int i = 0; i < vars.Rows(); ++i) rows->variables.push_back(PgRowOf(vars, i, 1, vars.Text(i, 0)));
        for (int i = 0; i < counters.Rows(); ++i)
            rows->counters.push_back(
                {counters.Text(i, 0), counters.Text(i, 1), counters.Int(i, 2), counters.Int(i, 3)});
    }
    Give(c);
    return rows;
}

bool PostgresServerStore::Merge(int64_t account, const CloudPush& push, const Joiner& join, std::string* error) {
    const CloudSnapshot& rows = push.rows;
    using Sql = CloudMergeRules::Sql;
    // Built once, at the first merge. The WHERE keeps the merge rule inside the statement, so
    // comparing and writing are one step under the row's lock; a losing row changes nothing and is
    // no error.
    static const std::string upsertSql =
        "INSERT INTO variables(account, key, type, kind, value, stamp_ms, device) VALUES($1, $2, $3, $4, $5, $6, $7) "
        "ON CONFLICT(account, key) DO UPDATE SET type=excluded.type, kind=excluded.kind, value=excluded.value, "
        "stamp_ms=excluded.stamp_ms, device=excluded.device WHERE " +
        CloudMergeRules::IncomingWinsSql("variables", "excluded", Sql::Postgres) + ";";
    static const std::string counterSql =
        "INSERT INTO counters(account, key, device, added, removed) VALUES($1, $2, $3, $4, $5) "
        "ON CONFLICT(account, key, device) DO UPDATE SET " +
        CloudMergeRules::JoinTotalsSql("counters", "excluded", Sql::Postgres) + ";";
    static constexpr const char* kLockRow =
        "SELECT type, kind, value, stamp_ms, device FROM variables WHERE account = $1 AND key = $2 FOR UPDATE;";
    static constexpr const char* kReplace =
        "UPDATE variables SET type=$3, kind=$4, value=$5, stamp_ms=$6, device=$7 WHERE account=$1 AND key=$2;";
    static constexpr const char* kLastTaken =
        "SELECT type, kind, value, stamp_ms, device FROM device_rows WHERE account = $1 AND key = $2 AND device = $3;";
    // A device's row only moves forward: with 200 stored, a row stamped 150 or 200 leaves it as it
    // is and one stamped 201 replaces it.
    static constexpr const char* kTaken =
        "INSERT INTO device_rows(account, key, type, kind, value, stamp_ms, device) VALUES($1, $2, $3, $4, $5, $6, $7) "
        "ON CONFLICT(account, key, device) DO UPDATE SET type=excluded.type, kind=excluded.kind, "
        "value=excluded.value, stamp_ms=excluded.stamp_ms WHERE excluded.stamp_ms > device_rows.stamp_ms;";

    // Rows in one order in every transaction, so two merges of one account never wait on each other in a ring.
    std::vector<const StoredVariable*> vars;
    for (const StoredVariable& v : rows.variables) vars.push_back(&v);
    std::sort(vars.begin(), vars.end(), [](auto* a, auto* b) { return a->key < b->key; });
    std::vector<const StoredCounter*> counters;
    for (const StoredCounter& k : rows.counters) counters.push_back(&k);
    std::sort(counters.begin(), counters.end(),
              [](auto* a, auto* b) { return std::tie(a->key, a->device) < std::tie(b->key, b->device); });
    std::map<std::string, const StoredVariable*> bases;
    for (const StoredVariable& b : push.bases) bases[b.key] = &b;
    const std::string id = std::to_string(account);

    PGconn* c = Take(error);
    if (!c) return false;
    bool ok = false;
    // At most five tries, and each runs the whole transaction again, since the rollback undid the
    // earlier rows. vars, counters and bases are built outside and only read here.
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
        std::string retryState;
        auto step = [&](PGresult* raw) {
            PgResult r(raw);
            if (!PgFailed(c, r, error)) return true;
            retryState = r.State();
            return false;
        };
        ok = [&] {
            if (!step(PQexec(c, "BEGIN;"))) return false;
            for (const StoredVariable* v : vars) {
                auto base = bases.find(v->key);
                if (base != bases.end() && join) {
                    // The variable's row is locked first: it orders every merge of this key, its device rows too.
                    PgResult held(PgRun(c, kLockRow, {id, v->key}));
                    // Read after the lock, not before: at READ COMMITTED, PostgreSQL's default, a
                    // statement sees what was committed before it began, so this one sees the
                    // device row of a merge it had to wait for.
                    PgResult last(PgRun(c, kLastTaken, {id, v->key, v->stamp.device}));
                    for (const PgResult* r : {&held, &last})
                        if (PgFailed(c, *r, error)) {
                            retryState = r->State();
                            return false;
                        }
                    std::optional<StoredVariable> mine;
                    if (last.Rows() == 1) mine = PgRowOf(last, 0, 0, v->key);
                    if (TakenAlready(*v, mine)) continue;
                    // The device row is in the same transaction as the variable, so a rollback
                    // cannot leave a row marked as taken whose value was lost.
                    if (!step(PgRun(c, kTaken, PgRowParams(account, *v)))) return false;
                    if (held.Rows() == 1) {
                        // The joined row is written without the upsert's WHERE, as the lock keeps
                        // the held row unchanged meanwhile. If join gives nothing, or no row is
                        // stored yet, the upsert below decides.
                        if (auto joined = join(BaseToJoin(*base->second, mine), *v, PgRowOf(held, 0, 0, v->key))) {
                            if (!step(PgRun(c, kReplace, PgRowParams(account, *joined)))) return false;
                            continue;
                        }
                    }
                }
                if (!step(PgRun(c, upsertSql.c_str(), PgRowParams(account, *v)))) return false;
            }
            for (const StoredCounter* k : counters)
                if (!step(PgRun(c, counterSql.c_str(),
                                {id, k->key, k->device, std::to_string(k->added), std::to_string(k->removed)})))
                    return false;
            return step(PQexec(c, "COMMIT;"));
        }();
        if (!ok) {
            // The rollback frees the connection for another try. 40P01 is a deadlock and 40001 a
            // serialization failure, which may pass when run again; on other errors the loop ends.
            PgResult rollback(PQexec(c, "ROLLBACK;"));
            if (retryState != "40P01" && retryState != "40001") break;
        }
    }
    Give(c);
    return ok;
}

}  // namespace svc
