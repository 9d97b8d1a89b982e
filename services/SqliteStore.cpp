#include "services/SqliteStore.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace svc {

namespace {

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// A prepared statement that finalises itself.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql, std::string* error) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            Fail(error, sqlite3_errmsg(db));
            stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt != nullptr; }
    void Text(int i, const std::string& s) {
        sqlite3_bind_text(stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void Int(int i, int64_t v) { sqlite3_bind_int64(stmt, i, v); }
    void Value(int i, const StoredValue& v) {
        if (auto* n = std::get_if<int64_t>(&v))
            sqlite3_bind_int64(stmt, i, *n);
        else if (auto* d = std::get_if<double>(&v))
            sqlite3_bind_double(stmt, i, *d);
        else if (auto* s = std::get_if<std::string>(&v))
            Text(i, *s);
        else
            sqlite3_bind_null(stmt, i);
    }
    std::string ColumnText(int i) const {
        const auto* p = sqlite3_column_text(stmt, i);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                 : std::string();
    }
    StoredValue ColumnValue(int i) const {
        switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                return static_cast<int64_t>(sqlite3_column_int64(stmt, i));
            case SQLITE_FLOAT:
                return sqlite3_column_double(stmt, i);
            case SQLITE_TEXT:
                return ColumnText(i);
            default:
                return std::monostate{};
        }
    }
    // SQLITE_ROW, SQLITE_DONE or an error code; the statement is reset for the next use after DONE.
    int Step() { return sqlite3_step(stmt); }
    void Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    // `value` has no declared type so that integers, reals and texts keep their own class.
    "CREATE TABLE IF NOT EXISTS variables(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value,"
    " stamp_ms INTEGER NOT NULL, device TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS counters(key TEXT NOT NULL, device TEXT NOT NULL, added INTEGER NOT NULL,"
    " removed INTEGER NOT NULL, PRIMARY KEY(key, device));";

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, bool createFolder, std::string* error) {
    if (createFolder) {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) {
            Fail(error, "cannot create folder " + folder.string() + ": " + ec.message());
            return nullptr;
        }
    }
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Fail(error, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    // Several devices may share one cloud file; a writer waits for another's transaction instead of failing.
    sqlite3_busy_timeout(db, 5000);
    if (!store->Prepare(error)) return nullptr;
    return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::string why = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return Fail(error, why);
}

bool SqliteStore::Prepare(std::string* error) {
    // The write-ahead log commits atomically; FULL makes every commit survive a power cut, not only a crash.
    if (!Exec("PRAGMA journal_mode=WAL;", error)) return false;
    if (!Exec("PRAGMA synchronous=FULL;", error)) return false;
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    std::string why;
    bool ok = [&] {
        Statement foreign(db_,
                          "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT IN "
                          "('meta','variables','counters');",
                          &why);
        if (!foreign || foreign.Step() != SQLITE_ROW) return Fail(&why, why.empty() ? sqlite3_errmsg(db_) : why);
        if (sqlite3_column_int64(foreign.stmt, 0) > 0) return Fail(&why, "the database holds tables that are not ours");
        if (!Exec(kSchema, &why)) return false;
        std::optional<std::string> format = Meta("format", &why);
        if (!why.empty()) return false;
        if (!format) return SetMeta("format", std::to_string(kFormat), &why);
        if (*format != std::to_string(kFormat)) return Fail(&why, "store format " + *format + " is not ours");
        return true;
    }();
    if (!ok) {
        Exec("ROLLBACK;", nullptr);
        return Fail(error, why);
    }
    return Exec("COMMIT;", error);
}

std::optional<CloudSnapshot> SqliteStore::Load(std::string* error) {
    CloudSnapshot out;
    {
        Statement q(db_, "SELECT key, type, value, stamp_ms, device FROM variables ORDER BY key;", error);
        if (!q) return std::nullopt;
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) {
            StoredVariable v;
            v.key = q.ColumnText(0);
            v.type = q.ColumnText(1);
            v.value = q.ColumnValue(2);
            v.stamp.timeMs = sqlite3_column_int64(q.stmt, 3);
            v.stamp.device = q.ColumnText(4);
            out.variables.push_back(std::move(v));
        }
        if (rc != SQLITE_DONE) {
            Fail(error, sqlite3_errmsg(db_));
            return std::nullopt;
        }
    }
    Statement q(db_, "SELECT key, device, added, removed FROM counters ORDER BY key, device;", error);
    if (!q) return std::nullopt;
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        StoredCounter c;
        c.key = q.ColumnText(0);
        c.device = q.ColumnText(1);
        c.added = sqlite3_column_int64(q.stmt, 2);
        c.removed = sqlite3_column_int64(q.stmt, 3);
        out.counters.push_back(std::move(c));
    }
    if (rc != SQLITE_DONE) {
        Fail(error, sqlite3_errmsg(db_));
        return std::nullopt;
    }
    return out;
}

bool SqliteStore::Merge(const CloudSnapshot& rows, std::string* error) {
    if (rows.empty()) return true;
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    std::string why;
    bool ok = [&] {
        Statement var(db_,
                      "INSERT INTO variables(key, type, value, stamp_ms, device) VALUES(?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value, "
                      "stamp_ms=excluded.stamp_ms, device=excluded.device "
                      "WHERE excluded.stamp_ms > variables.stamp_ms OR "
                      "(excluded.stamp_ms = variables.stamp_ms AND excluded.device > variables.device);",
                      &why);
        if (!var) return false;
        for (const StoredVariable& v : rows.variables) {
            var.Text(1, v.key);
            var.Text(2, v.type);
            var.Value(3, v.value);
            var.Int(4, v.stamp.timeMs);
            var.Text(5, v.stamp.device);
            if (var.Step() != SQLITE_DONE) return Fail(&why, sqlite3_errmsg(db_));
            var.Reset();
        }
        Statement counter(db_,
                          "INSERT INTO counters(key, device, added, removed) VALUES(?1, ?2, ?3, ?4) "
                          "ON CONFLICT(key, device) DO UPDATE SET added=max(added, excluded.added), "
                          "removed=max(removed, excluded.removed);",
                          &why);
        if (!counter) return false;
        for (const StoredCounter& c : rows.counters) {
            counter.Text(1, c.key);
            counter.Text(2, c.device);
            counter.Int(3, c.added);
            counter.Int(4, c.removed);
            if (counter.Step() != SQLITE_DONE) return Fail(&why, sqlite3_errmsg(db_));
            counter.Reset();
        }
        return true;
    }();
    if (!ok) {
        Exec("ROLLBACK;", nullptr);
        return Fail(error, why);
    }
    return Exec("COMMIT;", error);
}

std::optional<std::string> SqliteStore::Meta(const std::string& name, std::string* error) {
    Statement q(db_, "SELECT value FROM meta WHERE name = ?1;", error);
    if (!q) return std::nullopt;
    q.Text(1, name);
    int rc = q.Step();
    if (rc == SQLITE_ROW) return q.ColumnText(0);
    if (rc != SQLITE_DONE) Fail(error, sqlite3_errmsg(db_));
    return std::nullopt;
}

bool SqliteStore::SetMeta(const std::string& name, const std::string& value, std::string* error) {
    Statement q(db_, "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2);", error);
    if (!q) return false;
    q.Text(1, name);
    q.Text(2, value);
    if (q.Step() != SQLITE_DONE) return Fail(error, sqlite3_errmsg(db_));
    return true;
}

}  // namespace svc
