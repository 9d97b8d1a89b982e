/*
 * Keeps accounts, tokens and cloud rows in one SQLite file over a single connection. The account,
 * token, pull and merge calls take lock_ first, so a statement and the error text read after it
 * belong to one caller at a time. They prepare their statements as Query objects, bind, step and
 * let them go before returning. Open sets the file up before anyone gets a store; Merge wraps
 * MergeRows in a transaction that is kept whole or rolled back whole.
 */
#include "services/net/SqliteServerStore.h"

#include <sqlite3.h>

#include <chrono>
#include <map>

#include "services/CloudMergeRules.h"

namespace svc {

namespace {

// One prepared statement, finalised when it goes.
class Query {
public:
    Query(sqlite3* db, const std::string& sql) : db_(db) {
        // A failed prepare leaves a null statement, so test the object before binding. Finalising
        // null does nothing, and the destructor needs no check.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }

    Query& Text(int i, const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go before Step.
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& Int(int i, int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Query& Value(int i, const StoredValue& v) {
        // Binds by the variant's own type, so an integer is stored as an integer and a text as
        // text; the value column declares no type and converts nothing. The empty value becomes
        // NULL.
        if (auto* n = std::get_if<int64_t>(&v)) return Int(i, *n);
        if (auto* d = std::get_if<double>(&v)) {
            sqlite3_bind_double(stmt_, i, *d);
            return *this;
        }
        if (auto* s = std::get_if<std::string>(&v)) return Text(i, *s);
        sqlite3_bind_null(stmt_, i);
        return *this;
    }
    int Step() { return sqlite3_step(stmt_); }
    // Needed before a statement is bound and stepped again: SQLite refuses to bind one that is
    // still mid-run. Clearing keeps an old value from slipping into the next row.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string ColumnText(int c) const {
        const unsigned char* t = sqlite3_column_text(stmt_, c);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, c)))
                 : std::string();
    }
    int64_t ColumnInt(int c) const { return sqlite3_column_int64(stmt_, c); }
    StoredValue ColumnValue(int c) const {
        switch (sqlite3_column_type(stmt_, c)) {
            case SQLITE_INTEGER:
                return ColumnInt(c);
            case SQLITE_FLOAT:
                return sqlite3_column_double(stmt_, c);
            case SQLITE_TEXT:
                return ColumnText(c);
            default:
                return std::monostate{};
        }
    }
    // Expects type, value, stamp and device side by side from `first`: Pull passes 1, after its
    // key column, and readRow passes 0.
    StoredVariable ColumnRow(int first, const std::string& key) const {
        return {key, ColumnText(first), ColumnValue(first + 1), {ColumnInt(first + 2), ColumnText(first + 3)}};
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

int64_t ServerStoreNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Takes the connection's latest error, so it has to run under the same lock as the failing call.
// It returns false so that a caller can report and leave in one expression.
bool StoreFail(sqlite3* db, std::string* error) {
    *error = sqlite3_errmsg(db);
    return false;
}

constexpr const char* kServerSqliteSchema =
    "CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
    "pass_hash TEXT NOT NULL, made_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tokens(hash TEXT PRIMARY KEY, account INTEGER NOT NULL REFERENCES accounts(id), "
    "made_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS variables(account INTEGER NOT NULL, key TEXT NOT NULL, type TEXT NOT NULL, "
    "value, stamp_ms INTEGER NOT NULL, device TEXT NOT NULL, PRIMARY KEY(account, key));"
    "CREATE TABLE IF NOT EXISTS counters(account INTEGER NOT NULL, key TEXT NOT NULL, device TEXT NOT NULL, "
    "added INTEGER NOT NULL, removed INTEGER NOT NULL, PRIMARY KEY(account, key, device));"
    "CREATE TABLE IF NOT EXISTS device_rows(account INTEGER NOT NULL, key TEXT NOT NULL, device TEXT NOT NULL, "
    "type TEXT NOT NULL, value, stamp_ms INTEGER NOT NULL, PRIMARY KEY(account, key, device));";

}  // namespace

std::unique_ptr<SqliteServerStore> SqliteServerStore::Open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = db ? sqlite3_errmsg(db) : "out of memory";
        // sqlite3_open_v2 can leave a handle even on failure, and it has to be closed; closing
        // null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteServerStore> store(new SqliteServerStore(db));
    // A lock held by another connection to the file is waited for up to about 5000 ms before a
    // call gives up as busy.
    sqlite3_busy_timeout(db, 5000);
    // Full sync in the log: a merge answered as kept is on the disk before the answer goes.
    if (!store->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", error) ||
        !store->Exec(kServerSqliteSchema, error))
        return nullptr;
    return store;
}

SqliteServerStore::~SqliteServerStore() { sqlite3_close(db_); }

bool SqliteServerStore::Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    *error = message ? message : sqlite3_errmsg(db_);
    // sqlite3_exec allocates the message, so it is copied into error first and then freed here.
    sqlite3_free(message);
    return false;
}

bool SqliteServerStore::CreateAccount(const std::string& name, const std::string& passHash, bool* taken,
                                      std::string* error) {
    std::lock_guard guard(lock_);
    *taken = false;
    Query q(db_, "INSERT INTO accounts(name, pass_hash, made_ms) VALUES(?1, ?2, ?3);");
    if (!q) return StoreFail(db_, error);
    q.Text(1, name).Text(2, passHash).Int(3, ServerStoreNowMs());
    // An INSERT that worked ends in SQLITE_DONE. Among the failures the extended code for UNIQUE
    // means that the name is there already; the general constraint code would not tell it from a
    // NOT NULL one.
    int rc = q.Step();
    if (rc == SQLITE_DONE) return true;
    *taken = sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE;
    return StoreFail(db_, error);
}

std::optional<CloudServerAccount> SqliteServerStore::FindAccount(const std::string& name, std::string* error) {
    std::lock_guard guard(lock_);
    // nullopt with an empty error means that no account has the name; with a text, that the
    // database failed. AccountOfToken keeps the same rule.
    error->clear();
    Query q(db_, "SELECT id, pass_hash FROM accounts WHERE name = ?1;");
    if (!q) return StoreFail(db_, error), std::nullopt;
    q.Text(1, name);
    int rc = q.Step();
    if (rc == SQLITE_ROW) return CloudServerAccount{q.ColumnInt(0), name, q.ColumnText(1)};
    if (rc != SQLITE_DONE) StoreFail(db_, error);
    return std::nullopt;
}

bool SqliteServerStore::AddToken(int64_t account, const std::string& tokenHash, std::string* error) {
    std::lock_guard guard(lock_);
    // Foreign keys are switched on in Open, so a token for an account that does not exist fails
    // here.
    Query q(db_, "INSERT INTO tokens(hash, account, made_ms) VALUES(?1, ?2, ?3);");
    if (!q) return StoreFail(db_, error);
    q.Text(1, tokenHash).Int(2, account).Int(3, ServerStoreNowMs());
    return q.Step() == SQLITE_DONE || StoreFail(db_, error);
}

std::optional<int64_t> SqliteServerStore::AccountOfToken(const std::string& tokenHash, std::string* error) {
    std::lock_guard guard(lock_);
    error->clear();
    Query q(db_, "SELECT account FROM tokens WHERE hash = ?1;");
    if (!q) return StoreFail(db_, error), std::nullopt;
    q.Text(1, tokenHash);
    int rc = q.Step();
    if (rc == SQLITE_ROW) return q.ColumnInt(0);
    if (rc != SQLITE_DONE) StoreFail(db_, error);
    return std::nullopt;
}

bool SqliteServerStore::RevokeToken(const std::string& tokenHash, std::string* error) {
    std::lock_guard guard(lock_);
    Query q(db_, "DELETE FROM tokens WHERE hash = ?1;");
    if (!q) return StoreFail(db_, error);
    q.Text(1, tokenHash);
    return q.Step() == SQLITE_DONE || StoreFail(db_, error);
}

std::optional<CloudSnapshot> SqliteServerStore::Pull(int64_t account, std::string* error) {
    // The lock is kept across both reads, so no merge through this store comes between the
    // variables and the counters.
    std::lock_guard guard(lock_);
    CloudSnapshot rows;
    Query vars(db_, "SELECT key, type, value, stamp_ms, device FROM variables WHERE account = ?1 ORDER BY key;");
    Query counters(db_, "SELECT key, device, added, removed FROM counters WHERE account = ?1 ORDER BY key, device;");
    if (!vars || !counters) return StoreFail(db_, error), std::nullopt;
    vars.Int(1, account);
    int rc;
    while ((rc = vars.Step()) == SQLITE_ROW) rows.variables.push_back(vars.ColumnRow(1, vars.ColumnText(0)));
    // The loop also ends on an error; without this test a part of the rows would be returned as
    // the whole.
    if (rc != SQLITE_DONE) return StoreFail(db_, error), std::nullopt;
    counters.Int(1, account);
    while ((rc = counters.Step()) == SQLITE_ROW)
        rows.counters.push_back(
            {counters.ColumnText(0), counters.ColumnText(1), counters.ColumnInt(2), counters.ColumnInt(3)});
    if (rc != SQLITE_DONE) return StoreFail(db_, error), std::nullopt;
    return rows;
}

bool SqliteServerStore::Merge(int64_t account, const CloudPush& push, const Joiner& join, std::string* error) {
    std::lock_guard guard(lock_);
    // IMMEDIATE takes the write lock at the start. A transaction that began by reading could be
    // refused when it turns to writing, if another connection wrote in between.
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    if (MergeRows(account, push, join, error) && Exec("COMMIT;", error)) return true;
    // The rollback's own message goes to a spare string, so error keeps the first cause. A COMMIT
    // that failed may leave the transaction open, and the next BEGIN would then fail without this.
    std::string ignored;
    Exec("ROLLBACK;", &ignored);
    return false;
}

// Runs inside Merge's transaction and under its lock, which it must not take again, since
// std::mutex is not recursive. On false, rows already written stand until the caller rolls back.
bool SqliteServerStore::MergeRows(int64_t account, const CloudPush& push, const Joiner& join, std::string* error) {
    const CloudSnapshot& rows = push.rows;
    using Sql = CloudMergeRules::Sql;
    static const std::string upsertSql =
        "INSERT INTO variables(account, key, type, value, stamp_ms, device) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT(account, key) DO UPDATE SET type=excluded.type, value=excluded.value, "
        "stamp_ms=excluded.stamp_ms, device=excluded.device WHERE " +
        CloudMergeRules::IncomingWinsSql("variables", "excluded", Sql::Sqlite) + ";";
    static const std::string replaceSql =
        "UPDATE variables SET type=?3, value=?4, stamp_ms=?5, device=?6 WHERE account=?1 AND key=?2;";
    static const std::string counterSql =
        "INSERT INTO counters(account, key, device, added, removed) VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(account, key, device) DO UPDATE SET " +
        CloudMergeRules::JoinTotalsSql("counters", "excluded", Sql::Sqlite) + ";";
    // The device column gets ?6 so that the numbers fit bind(): account, key, type, value, stamp
    // and device are 1 to 6 in the upsert, replace and device-row statements. A row stamped 150
    // does not replace a stored 200.
    static const std::string takenSql =
        "INSERT INTO device_rows(account, key, device, type, value, stamp_ms) VALUES(?1, ?2, ?6, ?3, ?4, ?5) "
        "ON CONFLICT(account, key, device) DO UPDATE SET type=excluded.type, value=excluded.value, "
        "stamp_ms=excluded.stamp_ms WHERE excluded.stamp_ms > device_rows.stamp_ms;";
    Query upsert(db_, upsertSql), replace(db_, replaceSql), counter(db_, counterSql), taken(db_, takenSql);
    Query stored(db_, "SELECT type, value, stamp_ms, device FROM variables WHERE account = ?1 AND key = ?2;");
    Query lastTaken(db_,
                    "SELECT type, value, stamp_ms, device FROM device_rows "
                    "WHERE account = ?1 AND key = ?2 AND device = ?3;");
    if (!upsert || !replace || !counter || !taken || !stored || !lastTaken) return StoreFail(db_, error);
    // Reads one row into `into` (nullopt when there is none); false on an error of the database.
    auto readRow = [&](Query& q, const std::string& key, std::optional<StoredVariable>* into) {
        const int rc = q.Step();
        *into = rc == SQLITE_ROW ? std::optional(q.ColumnRow(0, key)) : std::nullopt;
        q.Reset();
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    auto bind = [&](Query& q, int index, const StoredVariable& row) -> Query& {
        q.Int(index, account).Text(index + 1, row.key).Text(index + 2, row.type).Value(index + 3, row.value);
        return q.Int(index + 4, row.stamp.timeMs).Text(index + 5, row.stamp.device);
    };
    std::map<std::string, const StoredVariable*> bases;
    for (const StoredVariable& b : push.bases) bases[b.key] = &b;
    for (const StoredVariable& v : rows.variables) {
        std::optional<StoredVariable> joined;
        auto base = bases.find(v.key);
        if (base != bases.end() && join) {
            std::optional<StoredVariable> mine, now;
            lastTaken.Int(1, account).Text(2, v.key).Text(3, v.stamp.device);
            if (!readRow(lastTaken, v.key, &mine)) return StoreFail(db_, error);
            // BaseToJoin is given the base sent with the push and the row last taken from this
            // device. Both outlive `from`, so a reference to either holds until the join.
            const StoredVariable& from = CloudServerStore::BaseToJoin(*base->second, mine);
            if (CloudServerStore::TakenAlready(v, mine)) continue;
            stored.Int(1, account).Text(2, v.key);
            if (!readRow(stored, v.key, &now)) return StoreFail(db_, error);
            // With no stored row there is nothing to join: joined stays empty and v goes through
            // the upsert, which inserts it.
            if (now) joined = join(from, v, *now);
            if (bind(taken, 1, v).Step() != SQLITE_DONE) return StoreFail(db_, error);
            taken.Reset();
        }
        // A joined row was worked out from the stored one and replaces it outright. Without one
        // the upsert writes v, which over an existing row happens only if the merge rule lets it
        // win.
        Query& write = joined ? replace : upsert;
        if (bind(write, 1, joined ? *joined : v).Step() != SQLITE_DONE) return StoreFail(db_, error);
        write.Reset();
    }
    for (const StoredCounter& c : rows.counters) {
        // Each device has a row of its own for a key, and the conflict clause joins totals only
        // within that row.
        counter.Int(1, account).Text(2, c.key).Text(3, c.device).Int(4, c.added).Int(5, c.removed);
        if (counter.Step() != SQLITE_DONE) return StoreFail(db_, error);
        counter.Reset();
    }
    return true;
}

}  // namespace svc
