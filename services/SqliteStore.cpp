#include "services/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <system_error>

#include "engine/Fail.h"
#include "services/LocalFiles.h"

namespace svc {

namespace {

using eng::Fail;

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

// Runs `select` (which names rowid first) and hands each row to `take`. With `salvage`, a scan stopped by a
// damaged page goes on from the table's other end, and each row between the two ends is looked up on its own,
// so that every row still on a sound page is found. False (and `error`) when some rows did not read.
template <class Take>
bool ScanTable(sqlite3* db, const std::string& select, bool salvage, std::string* error, Take&& take) {
    constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    std::set<int64_t> seen;
    int64_t forwardEnd = kNone;
    {
        Statement q(db, (select + " ORDER BY rowid;").c_str(), error);
        if (!q) return false;
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) {
            forwardEnd = sqlite3_column_int64(q.stmt, 0);
            seen.insert(forwardEnd);
            take(q);
        }
        if (rc == SQLITE_DONE) return true;
        Fail(error, sqlite3_errmsg(db));
    }
    if (!salvage) return false;
    int64_t backwardEnd = kNone;
    {
        std::string ignored;
        Statement q(db, (select + " ORDER BY rowid DESC;").c_str(), &ignored);
        while (q && q.Step() == SQLITE_ROW) {
            int64_t id = sqlite3_column_int64(q.stmt, 0);
            if ((forwardEnd != kNone && id <= forwardEnd) || seen.count(id)) break;
            backwardEnd = id;
            seen.insert(id);
            take(q);
        }
    }
    // Row ids count up from 1 and an update keeps its row's id, so the gap is small; it is capped all the same.
    constexpr int64_t kMaxProbes = 10000;
    constexpr int64_t kMaxId = std::numeric_limits<int64_t>::max();
    if (forwardEnd == kMaxId) return false;
    const int64_t from = forwardEnd == kNone ? 1 : forwardEnd + 1;
    const int64_t limit = from > kMaxId - kMaxProbes ? kMaxId : from + kMaxProbes;
    const int64_t to = backwardEnd == kNone ? limit : std::min(backwardEnd, limit);
    std::string ignored;
    Statement q(db, (select + " WHERE rowid = ?1;").c_str(), &ignored);
    for (int64_t id = from; q && id < to; ++id) {
        q.Int(1, id);
        if (q.Step() == SQLITE_ROW) take(q);
        q.Reset();
    }
    return false;
}

// A running total as stored, or nullopt when it is not a whole number from 0 to kMaxRunningTotal.
std::optional<int64_t> RunningTotal(const Statement& q, int column) {
    if (sqlite3_column_type(q.stmt, column) != SQLITE_INTEGER) return std::nullopt;
    int64_t v = sqlite3_column_int64(q.stmt, column);
    if (v < 0 || v > SqliteStore::kMaxRunningTotal) return std::nullopt;
    return v;
}

// Fills `r.rows` from the two tables named in `tables`. A counter row that does not read is left out: with
// `salvage` it counts as lost (the store is damaged), otherwise it gets a line in `r.notes`. A stamp past any
// real clock is read as 0, so that the row loses to every write, with a line in `r.notes`.
bool ReadRows(sqlite3* db, StoreReading& r, bool salvage,
              const std::set<std::string>& tables = {"variables", "counters"}) {
    bool complete = true;
    auto fail = [&](const std::string& why, const char* lostWhat) {
        complete = false;
        if (r.reason.empty()) r.reason = why;
        r.lost.push_back(lostWhat);
    };
    auto lose = [&](const std::string& what, const std::string& why) {
        if (salvage) {
            r.state = StoreReading::State::Damaged;
            if (r.reason.empty()) r.reason = why;
            if (std::find(r.lost.begin(), r.lost.end(), what) == r.lost.end()) r.lost.push_back(what);
        } else {
            r.notes.push_back(why + "; left out");
        }
    };
    std::string why;
    if (tables.count("variables") &&
        !ScanTable(db, "SELECT rowid, key, type, value, stamp_ms, device FROM variables", salvage, &why,
                   [&](const Statement& q) {
                       if (sqlite3_column_type(q.stmt, 1) != SQLITE_TEXT || q.ColumnText(1).empty())
                           return lose("a saved value without a name", "a saved value has no name");
                       StoredVariable v;
                       v.key = q.ColumnText(1);
                       v.type = q.ColumnText(2);
                       v.value = q.ColumnValue(3);
                       v.stamp.timeMs = sqlite3_column_int64(q.stmt, 4);
                       v.stamp.device = q.ColumnText(5);
                       if (sqlite3_column_type(q.stmt, 4) != SQLITE_INTEGER || v.stamp.timeMs < 0 ||
                           v.stamp.timeMs > SqliteStore::kLatestRealStampMs) {
                           r.notes.push_back("\"" + v.key +
                                             "\" was stamped at a time no clock shows; read as the "
                                             "oldest value, so the next write replaces it");
                           v.stamp.timeMs = 0;
                       }
                       r.rows.variables.push_back(std::move(v));
                   }))
        fail(why, "some saved values");
    why.clear();
    if (tables.count("counters") &&
        !ScanTable(
            db, "SELECT rowid, key, device, added, removed FROM counters", salvage, &why, [&](const Statement& q) {
                if (sqlite3_column_type(q.stmt, 1) != SQLITE_TEXT || q.ColumnText(1).empty())
                    return lose("a currency counter without a name", "a currency counter has no name");
                StoredCounter c;
                c.key = q.ColumnText(1);
                c.device = q.ColumnText(2);
                auto added = RunningTotal(q, 3), removed = RunningTotal(q, 4);
                if (!added || !removed)
                    return lose("the counter \"" + c.key + "\"",
                                "counter \"" + c.key + "\" of device " + c.device + " is not a whole number in range");
                c.added = *added;
                c.removed = *removed;
                r.rows.counters.push_back(std::move(c));
            }))
        fail(why, "some currency counters");
    return complete;
}

// The length the file's header records (pages times page size), or nullopt when it has no header of ours.
std::optional<int64_t> RecordedLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[100];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    if (std::memcmp(h, "SQLite format 3", 16) != 0) return std::nullopt;
    int64_t pageSize = (h[16] << 8) | h[17];
    if (pageSize == 1) pageSize = 65536;
    const int64_t pages = (int64_t{h[28]} << 24) | (h[29] << 16) | (h[30] << 8) | h[31];
    if (pageSize < 512 || pages <= 0) return std::nullopt;
    return pages * pageSize;
}


// A copy of the store with its log and journal in the temporary folder, padded with zeros to `length` when
// that is longer; nullopt when it cannot be made.
std::optional<std::string> CopyForReading(const std::string& path, int64_t length) {
    constexpr int64_t kMaxLength = int64_t{1} << 30;
    if (length > kMaxLength) return std::nullopt;
    std::string pattern = (std::filesystem::temp_directory_path() / "runes-store-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return std::nullopt;
    close(fd);
    const std::string copy = name.data();
    std::error_code ec;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec && static_cast<int64_t>(std::filesystem::file_size(copy, ec)) < length && !ec)
        std::filesystem::resize_file(copy, static_cast<uintmax_t>(length), ec);
    for (const char* suffix : {"-wal", "-journal"})
        if (!ec && std::filesystem::exists(path + suffix))
            std::filesystem::copy_file(path + suffix, copy + suffix, std::filesystem::copy_options::overwrite_existing,
                                       ec);
    if (ec) {
        SqliteStore::RemoveWithCompanions(copy);
        return std::nullopt;
    }
    return copy;
}

// Lets SQLite roll back the transaction a journal holds, as any writer opening the file would: a store
// stopped while it was being made into a logged store leaves one, and a read-only look cannot undo it.
bool RecoverJournal(const std::string& path) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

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

std::optional<CloudSnapshot> SqliteStore::Load(std::string* error, std::vector<std::string>* notes) {
    StoreReading reading;
    if (!ReadRows(db_, reading, false)) {
        Fail(error, reading.reason);
        return std::nullopt;
    }
    if (notes) notes->insert(notes->end(), reading.notes.begin(), reading.notes.end());
    return std::move(reading.rows);
}

StoreReading SqliteStore::Read(const std::string& path) {
    // A transaction cut off in a journal is rolled back first, on a copy, so that the file itself stays as it is.
    if (FileHasContent(path + "-journal") && FileHasContent(path)) {
        std::optional<std::string> copy = CopyForReading(path, 0);
        StoreReading r;
        if (copy && RecoverJournal(*copy)) {
            r = ReadChecked(*copy);
        } else {
            r.state = StoreReading::State::Damaged;
            r.reason = "its unfinished transaction cannot be undone";
        }
        if (copy) SqliteStore::RemoveWithCompanions(*copy);
        return r;
    }
    return ReadChecked(path);
}

StoreReading SqliteStore::ReadChecked(const std::string& path) {
    StoreReading r;
    auto damaged = [&r](const std::string& why) {
        r.state = StoreReading::State::Damaged;
        if (r.reason.empty()) r.reason = why;
    };
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) damaged(std::string("cannot look at the file: ") + std::strerror(errno));
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        damaged("it is not a file");
        return r;
    }
    // A store's first commit still only in its log would leave the main file empty; SQLite reads that one.
    if (st.st_size == 0 && !FileHasContent(path + "-wal")) {
        damaged("the file is empty");
        return r;
    }
    // SQLite refuses a file cut short as a whole; a copy padded back to its recorded length still gives up
    // every row on the pages that are left.
    if (std::optional<int64_t> length = RecordedLength(path); length && *length > st.st_size) {
        const std::string why =
            "the file is cut short (" + std::to_string(st.st_size) + " of " + std::to_string(*length) + " bytes)";
        std::optional<std::string> padded = CopyForReading(path, *length);
        if (padded) {
            r = ReadWhole(*padded);
            SqliteStore::RemoveWithCompanions(*padded);
        }
        r.state = StoreReading::State::Damaged;
        r.reason = why;
        return r;
    }
    return ReadWhole(path);
}

StoreReading SqliteStore::ReadWhole(const std::string& path) {
    StoreReading r;
    auto damaged = [&r](const std::string& why) {
        r.state = StoreReading::State::Damaged;
        if (r.reason.empty()) r.reason = why;
    };
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        damaged(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return r;
    }
    // Closing must not fold the log into the file: the file stays exactly as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, 5000);

    std::set<std::string> tables;
    {
        std::string why;
        Statement q(raw, "SELECT name FROM sqlite_master WHERE type='table';", &why);
        if (!q) {
            damaged(why);
            return r;
        }
        while ((rc = q.Step()) == SQLITE_ROW) tables.insert(q.ColumnText(0));
        if (rc != SQLITE_DONE) {
            damaged(sqlite3_errmsg(raw));
            return r;
        }
    }
    // A file whose schema never got written (stopped while it was made) holds nothing yet.
    if (tables.empty()) {
        r.state = StoreReading::State::Sound;
        return r;
    }
    for (const std::string& t : tables)
        if (t != "meta" && t != "variables" && t != "counters") {
            r.state = StoreReading::State::Foreign;
            r.reason = "the database holds tables that are not ours";
            return r;
        }
    r.state = StoreReading::State::Sound;
    if (!tables.count("meta")) {
        damaged("its table of settings is missing");
    } else {
        std::string why;
        Statement q(raw, "SELECT name, value FROM meta;", &why);
        if (!q) {
            damaged(why);
        } else {
            while ((rc = q.Step()) == SQLITE_ROW) r.meta[q.ColumnText(0)] = q.ColumnText(1);
            if (rc != SQLITE_DONE) damaged(sqlite3_errmsg(raw));
        }
        auto format = r.meta.find("format");
        if (format != r.meta.end() && format->second != std::to_string(kFormat)) {
            r.state = StoreReading::State::Foreign;
            r.reason = "store format " + format->second + " is not ours";
            return r;
        }
        if (format == r.meta.end()) damaged("it does not say its format");
    }
    if (!tables.count("variables")) {
        damaged("its table of saved values is missing");
        r.lost.push_back("every saved value");
    }
    if (!tables.count("counters")) {
        damaged("its table of currency counters is missing");
        r.lost.push_back("every currency counter");
    }
    {
        std::string why;
        Statement q(raw, "PRAGMA integrity_check(1);", &why);
        if (!q || q.Step() != SQLITE_ROW) {
            damaged(why.empty() ? sqlite3_errmsg(raw) : why);
        } else if (std::string verdict = q.ColumnText(0); verdict != "ok") {
            // The verdict comes as several lines under a heading; the reason stays on one line.
            std::string problem;
            size_t at = 0;
            while (at <= verdict.size()) {
                size_t end = std::min(verdict.find('\n', at), verdict.size());
                std::string part = verdict.substr(at, end - at);
                if (!part.empty() && part.rfind("***", 0) != 0) problem += (problem.empty() ? "" : "; ") + part;
                at = end + 1;
            }
            damaged("it fails its integrity check: " + problem);
        }
    }
    std::set<std::string> present;
    for (const char* t : {"variables", "counters"})
        if (tables.count(t)) present.insert(t);
    if (!ReadRows(raw, r, true, present)) r.state = StoreReading::State::Damaged;
    return r;
}

bool SqliteStore::Merge(const CloudSnapshot& rows, std::string* error, const std::map<std::string, std::string>& meta) {
    if (rows.empty() && meta.empty()) return true;
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    std::string why;
    bool ok = [&] {
        static const std::string varSql =
            "INSERT INTO variables(key, type, value, stamp_ms, device) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value, "
            "stamp_ms=excluded.stamp_ms, device=excluded.device "
            "WHERE typeof(variables.stamp_ms) != 'integer' OR variables.stamp_ms > " +
            std::to_string(kLatestRealStampMs) +
            " OR excluded.stamp_ms > variables.stamp_ms OR "
            "(excluded.stamp_ms = variables.stamp_ms AND excluded.device > variables.device);";
        Statement var(db_, varSql.c_str(), &why);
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
        static const std::string readable = " BETWEEN 0 AND " + std::to_string(kMaxRunningTotal);
        static const std::string counterSql =
            "INSERT INTO counters(key, device, added, removed) VALUES(?1, ?2, ?3, ?4) "
            "ON CONFLICT(key, device) DO UPDATE SET "
            "added=CASE WHEN typeof(added) = 'integer' AND added" +
            readable +
            " THEN max(added, excluded.added) ELSE excluded.added END, "
            "removed=CASE WHEN typeof(removed) = 'integer' AND removed" +
            readable + " THEN max(removed, excluded.removed) ELSE excluded.removed END;";
        Statement counter(db_, counterSql.c_str(), &why);
        if (!counter) return false;
        for (const StoredCounter& c : rows.counters) {
            counter.Text(1, c.key);
            counter.Text(2, c.device);
            counter.Int(3, c.added);
            counter.Int(4, c.removed);
            if (counter.Step() != SQLITE_DONE) return Fail(&why, sqlite3_errmsg(db_));
            counter.Reset();
        }
        Statement setting(db_, "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2);", &why);
        if (!setting) return false;
        for (const auto& [name, value] : meta) {
            setting.Text(1, name);
            setting.Text(2, value);
            if (setting.Step() != SQLITE_DONE) return Fail(&why, sqlite3_errmsg(db_));
            setting.Reset();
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

void SqliteStore::RemoveCompanions(const std::string& path) {
    for (const char* suffix : kLogSuffixes) std::remove((path + suffix).c_str());
    std::remove((path + "-shm").c_str());
}

void SqliteStore::RemoveWithCompanions(const std::string& path) {
    std::remove(path.c_str());
    RemoveCompanions(path);
}

}  // namespace svc
