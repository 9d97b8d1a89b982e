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
#include <map>
#include <set>
#include <system_error>
#include <tuple>

#include "engine/Fail.h"
#include "engine/Utf8.h"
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
    std::string ColumnBlob(int i) const {
        const void* p = sqlite3_column_blob(stmt, i);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                 : std::string();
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

// The schema entries kSchema leaves in a file, as SQLite keeps them: type, name, table and statement (none for
// the indexes of the primary keys).
struct SchemaEntry {
    std::string type, name, table;
    std::optional<std::string> sql;
    // Ordered by hand: the phone build's library has no three-way comparison of strings.
    bool operator<(const SchemaEntry& o) const {
        return std::tie(type, name, table, sql) < std::tie(o.type, o.name, o.table, o.sql);
    }
    bool operator==(const SchemaEntry& o) const {
        return std::tie(type, name, table, sql) == std::tie(o.type, o.name, o.table, o.sql);
    }
};

const std::set<SchemaEntry>& OurSchema() {
    static const std::set<SchemaEntry> entries = [] {
        std::set<SchemaEntry> out;
        const std::string text = kSchema;
        const std::string prefix = "CREATE TABLE IF NOT EXISTS ";
        for (size_t at = 0; (at = text.find(prefix, at)) != std::string::npos;) {
            const size_t end = text.find(';', at);
            const std::string body = text.substr(at + prefix.size(), end - at - prefix.size());
            const std::string name = body.substr(0, body.find('('));
            out.insert({"table", name, name, "CREATE TABLE " + body});
            out.insert({"index", "sqlite_autoindex_" + name + "_1", name, std::nullopt});
            at = end;
        }
        return out;
    }();
    return entries;
}

// Each entry of the file's schema that kSchema does not make, in a few words ("a trigger \"zero\""); false and
// `failedCode` when the schema cannot be read.
bool SchemaExtras(sqlite3* db, std::vector<std::string>& extras, std::set<std::string>& tables, int& failedCode) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master;", -1, &q, nullptr) != SQLITE_OK) {
        failedCode = sqlite3_extended_errcode(db);
        return false;
    }
    auto text = [q](int i) -> std::optional<std::string> {
        const auto* p = sqlite3_column_text(q, i);
        if (sqlite3_column_type(q, i) == SQLITE_NULL || !p) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(q, i)));
    };
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        SchemaEntry e{text(0).value_or(""), text(1).value_or(""), text(2).value_or(""), text(3)};
        // Renaming a table back and forth quotes its name in the statement; it is still the same table.
        if (e.sql) e.sql->erase(std::remove(e.sql->begin(), e.sql->end(), '"'), e.sql->end());
        if (e.type == "table") tables.insert(e.name);
        if (OurSchema().count(e)) continue;
        const bool ourTable = e.type == "table" && std::any_of(OurSchema().begin(), OurSchema().end(),
                                                               [&](const SchemaEntry& o) { return o.name == e.name; });
        extras.push_back(ourTable ? "the table \"" + e.name + "\" in a shape of its own"
                                  : "a" + std::string(e.type == "index" ? "n " : " ") + e.type + " \"" + e.name + "\"");
    }
    failedCode = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    sqlite3_finalize(q);
    return rc == SQLITE_DONE;
}

// What a connection to a file that may come from anywhere must never do: run a trigger or a view the file brings
// along, or call a function its schema names.
void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// Whether a failed call says something about the file itself (it is damaged) or only about the moment: another
// program holds it, there is no space, no permission. Only the first may ever lead to the file being replaced.
StoreReading::State VerdictOf(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StoreReading::State::InUse;
        case SQLITE_IOERR:
            return code == SQLITE_IOERR_SHORT_READ ? StoreReading::State::Damaged : StoreReading::State::Unreadable;
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_PROTOCOL:
        case SQLITE_NOLFS:
            return StoreReading::State::Unreadable;
        default:
            return StoreReading::State::Damaged;
    }
}

bool IsNoSpace(int code, int systemErrno) {
    return (code & 0xff) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT;
}

StoreFailure FailureOf(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    if (IsNoSpace(code, sqlite3_system_errno(db))) return StoreFailure::NoSpace;
    if (VerdictOf(code) == StoreReading::State::InUse) return StoreFailure::InUse;
    return StoreFailure::Other;
}

// SQLite's message, with the system's own words when the system refused ("disk I/O error: No space left on
// device").
std::string Describe(sqlite3* db) {
    std::string why = sqlite3_errmsg(db);
    const int code = sqlite3_extended_errcode(db) & 0xff;
    const int sys = sqlite3_system_errno(db);
    if ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_FULL) && sys != 0)
        why += std::string(": ") + std::strerror(sys);
    return why;
}

// Text as a store may hold it after damage: bytes that are not UTF-8 become "?" one for one, so that the length
// and every other byte stay where they were.
std::string RepairUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (len > 0 && i + len <= bytes.size() && eng::IsValidUtf8(bytes.substr(i, len))) {
            out.append(bytes, i, len);
            i += len;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

// Runs `select` (which names rowid first) and hands each row to `take`. With `salvage`, a scan stopped by a
// damaged page goes on from the table's other end, and each row between the two ends is looked up on its own,
// so that every row still on a sound page is found. False (and `error`, and the failing call's code in
// `failedCode`) when some rows did not read.
template <class Take>
bool ScanTable(sqlite3* db, const std::string& select, bool salvage, std::string* error, int& failedCode, Take&& take) {
    constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
    std::set<int64_t> seen;
    int64_t forwardEnd = kNone;
    {
        Statement q(db, (select + " ORDER BY rowid;").c_str(), error);
        if (!q) {
            failedCode = sqlite3_extended_errcode(db);
            return false;
        }
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) {
            forwardEnd = sqlite3_column_int64(q.stmt, 0);
            seen.insert(forwardEnd);
            take(q);
        }
        if (rc == SQLITE_DONE) return true;
        failedCode = sqlite3_extended_errcode(db);
        Fail(error, Describe(db));
    }
    // Another program's lock, or a disk that cannot be read, says nothing about the rows beyond: none are judged.
    if (!salvage || VerdictOf(failedCode) != StoreReading::State::Damaged) return false;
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
// real clock is read as 0, so that the row loses to every write, with a line in `r.notes`. With `salvage`, a
// text that is not UTF-8, or that is stored as bytes, is damage too; it is kept with its bad bytes made "?", so
// that the game can still take from it what reads. `failedCode` is the code of a call that failed, if any.
bool ReadRows(sqlite3* db, StoreReading& r, bool salvage, int& failedCode,
              const std::set<std::string>& tables = {"variables", "counters"}) {
    bool complete = true;
    auto fail = [&](const std::string& why, const char* lostWhat) {
        complete = false;
        if (r.reason.empty()) r.reason = why;
        r.lost.push_back(lostWhat);
    };
    auto damage = [&](const std::string& what, const std::string& why) {
        r.state = StoreReading::State::Damaged;
        if (r.reason.empty()) r.reason = why;
        if (std::find(r.lost.begin(), r.lost.end(), what) == r.lost.end()) r.lost.push_back(what);
    };
    auto lose = [&](const std::string& what, const std::string& why) {
        if (salvage)
            damage(what, why);
        else
            r.notes.push_back(why + "; left out");
    };
    std::string why;
    if (tables.count("variables") &&
        !ScanTable(db, "SELECT rowid, key, type, value, stamp_ms, device FROM variables", salvage, &why, failedCode,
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
                       if (salvage && v.type == CloudTypeName(CloudType::Text)) {
                           const int kind = sqlite3_column_type(q.stmt, 3);
                           const std::string bytes = kind == SQLITE_BLOB ? q.ColumnBlob(3) : q.ColumnText(3);
                           if (kind == SQLITE_BLOB || (kind == SQLITE_TEXT && !eng::IsValidUtf8(bytes))) {
                               damage("part of \"" + v.key + "\"", "the saved value of \"" + v.key + "\" is not text");
                               v.value = RepairUtf8(bytes);
                           }
                       }
                       r.rows.variables.push_back(std::move(v));
                   }))
        fail(why, "some saved values");
    why.clear();
    if (tables.count("counters") &&
        !ScanTable(db, "SELECT rowid, key, device, added, removed FROM counters", salvage, &why, failedCode,
                   [&](const Statement& q) {
                       if (sqlite3_column_type(q.stmt, 1) != SQLITE_TEXT || q.ColumnText(1).empty())
                           return lose("a currency counter without a name", "a currency counter has no name");
                       StoredCounter c;
                       c.key = q.ColumnText(1);
                       c.device = q.ColumnText(2);
                       auto added = RunningTotal(q, 3), removed = RunningTotal(q, 4);
                       if (!added || !removed)
                           return lose(
                               "the counter \"" + c.key + "\"",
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

// What a path that is not a regular file is, in a word.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a file";
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A copy of the store in the temporary folder, with its log and journal when asked, padded with zeros to
// `length` when that is longer; nullopt when it cannot be made. Only regular files are copied: opening anything
// else for reading may wait for ever.
std::optional<std::string> CopyForReading(const std::string& path, int64_t length, bool withCompanions = true) {
    constexpr int64_t kMaxLength = int64_t{1} << 30;
    if (length > kMaxLength || !IsRegularFile(path)) return std::nullopt;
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
    for (const char* suffix : SqliteStore::kLogSuffixes)
        if (!ec && withCompanions && IsRegularFile(path + suffix))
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
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    if (ok) {
        Harden(db);
        ok = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
}

// The companions beside `path` that hold something.
std::vector<std::string> LogsWithContent(const std::string& path) {
    std::vector<std::string> out;
    for (const char* suffix : SqliteStore::kLogSuffixes)
        if (FileHasContent(path + suffix)) out.push_back(suffix);
    return out;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, bool createFolder, std::string* error,
                                               StoreFailure* failure) {
    if (failure) *failure = StoreFailure::Other;
    if (createFolder) {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) {
            if (failure && (ec.value() == ENOSPC || ec.value() == EDQUOT)) *failure = StoreFailure::NoSpace;
            Fail(error, "cannot create folder " + folder.string() + ": " + ec.message());
            return nullptr;
        }
    }
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (failure && db) *failure = FailureOf(db);
        Fail(error, db ? Describe(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    Harden(db);
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    // Several devices may share one cloud file; a writer waits for another's transaction instead of failing.
    sqlite3_busy_timeout(db, 5000);
    if (!store->Prepare(error)) {
        if (failure) *failure = store->lastFailure_;
        return nullptr;
    }
    if (failure) *failure = StoreFailure::None;
    return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

bool SqliteStore::Failed(std::string* error, const std::string& why) {
    lastFailure_ = FailureOf(db_);
    // A statement that failed may have left its transaction open; what is not committed is given up whole.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    return Fail(error, why);
}

bool SqliteStore::Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::string why = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    if (const int sys = sqlite3_system_errno(db_); sys != 0 && (sqlite3_errcode(db_) & 0xff) == SQLITE_IOERR)
        why += std::string(": ") + std::strerror(sys);
    return Fail(error, why);
}

bool SqliteStore::Prepare(std::string* error) {
    lastFailure_ = StoreFailure::None;
    std::string why;
    // The write-ahead log commits atomically; FULL makes every commit survive a power cut, not only a crash. A
    // small log is folded into the file often, so that it never grows to fill a nearly full disk.
    for (const char* sql :
         {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=FULL;", "PRAGMA wal_autocheckpoint=32;", "BEGIN IMMEDIATE;"})
        if (!Exec(sql, &why)) return Failed(error, why);
    bool ok = [&] {
        std::vector<std::string> extras;
        std::set<std::string> tables;
        int code = SQLITE_OK;
        if (!SchemaExtras(db_, extras, tables, code)) return Fail(&why, Describe(db_));
        if (!extras.empty())
            return Fail(&why, "the database holds " + extras.front() + ", which this game never makes");
        if (!Exec(kSchema, &why)) return false;
        std::optional<std::string> format = Meta("format", &why);
        if (!why.empty()) return false;
        if (!format) return SetMeta("format", std::to_string(kFormat), &why);
        if (*format != std::to_string(kFormat)) return Fail(&why, "store format " + *format + " is not ours");
        return true;
    }();
    if (!ok) return Failed(error, why);
    if (!Exec("COMMIT;", &why)) return Failed(error, why);
    return true;
}

std::optional<CloudSnapshot> SqliteStore::Load(std::string* error, std::vector<std::string>* notes) {
    StoreReading reading;
    int code = SQLITE_OK;
    if (!ReadRows(db_, reading, false, code)) {
        Fail(error, reading.reason);
        return std::nullopt;
    }
    if (notes) notes->insert(notes->end(), reading.notes.begin(), reading.notes.end());
    return std::move(reading.rows);
}

StoreReading SqliteStore::Read(const std::string& path) {
    // What is not a file beside the store is no log of it, and SQLite opening it could wait for ever: the store is
    // read without it.
    std::vector<std::string> notFiles;
    for (const char* suffix : kCompanionSuffixes) {
        struct stat st {};
        if (lstat((path + suffix).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) notFiles.push_back(suffix);
    }
    if (!notFiles.empty()) {
        StoreReading r = IsRegularFile(path) ? ReadCopy(path, true) : ReadChecked(path);
        r.strayCompanions = notFiles;
        return r;
    }
    StoreReading r =
        FileHasContent(path + "-journal") && FileHasContent(path) ? ReadUndoingJournal(path) : ReadChecked(path);
    // A disk that cannot be written (no space for the log's index, say) may still be read from a copy elsewhere.
    if (r.state == StoreReading::State::Unreadable && IsRegularFile(path)) {
        StoreReading fromCopy = ReadCopy(path, true);
        if (fromCopy.state != StoreReading::State::Unreadable) {
            fromCopy.notes.push_back("read from a copy, since the file itself could not be read (" + r.reason + ")");
            r = std::move(fromCopy);
        }
    }
    // A log or journal that turns a sound file into a damaged one is another database's: SQLite would lay its
    // pages over this file. The store is read, and later opened, without it.
    const std::vector<std::string> logs = LogsWithContent(path);
    if ((r.state == StoreReading::State::Damaged || r.state == StoreReading::State::Altered) && !logs.empty()) {
        StoreReading alone = ReadCopy(path, false);
        if (alone.state == StoreReading::State::Sound) {
            alone.strayCompanions = logs;
            return alone;
        }
    }
    return r;
}

StoreReading SqliteStore::ReadUndoingJournal(const std::string& path) {
    // A transaction cut off in a journal is rolled back first, on a copy, so that the file itself stays as it is.
    std::optional<std::string> copy = CopyForReading(path, 0);
    StoreReading r;
    if (!copy) {
        r.state = StoreReading::State::Unreadable;
        r.reason = "no copy could be made to undo its unfinished transaction";
    } else if (RecoverJournal(*copy)) {
        r = ReadChecked(*copy);
    } else {
        r.state = StoreReading::State::Damaged;
        r.reason = "its unfinished transaction cannot be undone";
    }
    if (copy) SqliteStore::RemoveWithCompanions(*copy);
    return r;
}

StoreReading SqliteStore::ReadCopy(const std::string& path, bool withCompanions) {
    std::optional<std::string> copy = CopyForReading(path, 0, withCompanions);
    if (!copy) {
        StoreReading r;
        r.state = StoreReading::State::Unreadable;
        r.reason = "no copy of it could be made in the temporary folder";
        return r;
    }
    StoreReading r =
        withCompanions && FileHasContent(*copy + "-journal") ? ReadUndoingJournal(*copy) : ReadChecked(*copy);
    SqliteStore::RemoveWithCompanions(*copy);
    return r;
}

StoreReading SqliteStore::ReadChecked(const std::string& path) {
    StoreReading r;
    auto damaged = [&r](const std::string& why) {
        r.state = StoreReading::State::Damaged;
        if (r.reason.empty()) r.reason = why;
    };
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            r.state = StoreReading::State::Unreadable;
            r.reason = std::string("cannot look at the file: ") + std::strerror(errno);
        }
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        damaged("it is " + KindOf(st.st_mode) + ", not a file");
        return r;
    }
    // A store's first commit still only in its log would leave the main file empty; SQLite reads that one.
    if (st.st_size == 0 && !FileHasContent(path + "-wal")) {
        damaged("the file is empty");
        return r;
    }
    // SQLite takes a file too short for its header for an empty database and would write over it.
    if (st.st_size > 0 && st.st_size < kSmallestStore) {
        damaged("the file holds only " + std::to_string(st.st_size) + (st.st_size == 1 ? " byte" : " bytes") +
                ", fewer than any save");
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
    // A call that failed for a reason of the moment (a lock, the disk) leaves the file unjudged: nothing else is
    // read, and the reading says why.
    auto stopped = [&](int code) {
        StoreReading out;
        out.state = VerdictOf(code);
        out.reason = raw ? Describe(raw) : sqlite3_errstr(code);
        if (out.state == StoreReading::State::InUse) out.reason = "another program holds it (" + out.reason + ")";
        return out;
    };
    if (rc != SQLITE_OK) {
        if (VerdictOf(rc) != StoreReading::State::Damaged) return stopped(raw ? sqlite3_extended_errcode(raw) : rc);
        damaged(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return r;
    }
    Harden(raw);
    // Closing must not fold the log into the file: the file stays exactly as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, kLockWaitMs);

    std::set<std::string> tables;
    std::vector<std::string> extras;
    int code = SQLITE_OK;
    if (!SchemaExtras(raw, extras, tables, code)) {
        if (VerdictOf(code) != StoreReading::State::Damaged) return stopped(code);
        damaged(Describe(raw));
        return r;
    }
    // A file whose schema never got written (stopped while it was made) holds nothing yet.
    if (tables.empty() && extras.empty()) {
        r.state = StoreReading::State::Sound;
        return r;
    }
    r.state = StoreReading::State::Sound;
    // What the file holds beside a save says best what it is, whatever else is wrong with it.
    if (!extras.empty()) {
        r.reason = "it holds " + extras.front() + ", which this game never makes";
        for (size_t i = 1; i < extras.size(); ++i) r.reason += (i + 1 == extras.size() ? " and " : ", ") + extras[i];
    }
    if (!tables.count("meta")) {
        damaged("its table of settings is missing");
    } else {
        std::string why;
        Statement q(raw, "SELECT name, value FROM meta;", &why);
        if (!q) {
            if (VerdictOf(sqlite3_extended_errcode(raw)) != StoreReading::State::Damaged)
                return stopped(sqlite3_extended_errcode(raw));
            damaged(why);
        } else {
            while ((rc = q.Step()) == SQLITE_ROW) r.meta[q.ColumnText(0)] = q.ColumnText(1);
            if (rc != SQLITE_DONE) {
                if (VerdictOf(sqlite3_extended_errcode(raw)) != StoreReading::State::Damaged)
                    return stopped(sqlite3_extended_errcode(raw));
                damaged(sqlite3_errmsg(raw));
            }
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
            if (VerdictOf(sqlite3_extended_errcode(raw)) != StoreReading::State::Damaged)
                return stopped(sqlite3_extended_errcode(raw));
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
    code = SQLITE_OK;
    if (!ReadRows(raw, r, true, code, present)) {
        if (VerdictOf(code) != StoreReading::State::Damaged) return stopped(code);
        r.state = StoreReading::State::Damaged;
    }
    if (r.state == StoreReading::State::Sound && !extras.empty()) r.state = StoreReading::State::Altered;
    return r;
}

bool SqliteStore::Merge(const CloudSnapshot& rows, std::string* error, const std::map<std::string, std::string>& meta) {
    lastFailure_ = StoreFailure::None;
    if (rows.empty() && meta.empty()) return true;
    if (MergeOnce(rows, meta, error)) return true;
    if (lastFailure_ != StoreFailure::NoSpace) return false;
    // A log that has grown to fill the disk is folded into the file and begun again from its start, where the
    // next transaction reuses the space the log already holds.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    lastFailure_ = StoreFailure::None;
    return MergeOnce(rows, meta, error);
}

bool SqliteStore::Replace(const StoredVariable& row, std::string* error) {
    std::string why;
    Statement q(db_, "UPDATE variables SET type=?2, value=?3, stamp_ms=?4, device=?5 WHERE key=?1;", &why);
    if (!q) return Failed(error, why);
    q.Text(1, row.key);
    q.Text(2, row.type);
    q.Value(3, row.value);
    q.Int(4, row.stamp.timeMs);
    q.Text(5, row.stamp.device);
    if (q.Step() != SQLITE_DONE) return Failed(error, Describe(db_));
    return true;
}

bool SqliteStore::MergeOnce(const CloudSnapshot& rows, const std::map<std::string, std::string>& meta,
                            std::string* error) {
    std::string why;
    if (!Exec("BEGIN IMMEDIATE;", &why)) return Failed(error, why);
    bool ok = [&] {
        using Sql = CloudMergeRules::Sql;
        static const std::string varSql =
            "INSERT INTO variables(key, type, value, stamp_ms, device) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key) DO UPDATE SET type=excluded.type, value=excluded.value, "
            "stamp_ms=excluded.stamp_ms, device=excluded.device WHERE " +
            CloudMergeRules::IncomingWinsSql("variables", "excluded", Sql::Sqlite) + ";";
        Statement var(db_, varSql.c_str(), &why);
        if (!var) return false;
        for (const StoredVariable& v : rows.variables) {
            var.Text(1, v.key);
            var.Text(2, v.type);
            var.Value(3, v.value);
            var.Int(4, v.stamp.timeMs);
            var.Text(5, v.stamp.device);
            if (var.Step() != SQLITE_DONE) return Fail(&why, Describe(db_));
            var.Reset();
        }
        static const std::string counterSql =
            "INSERT INTO counters(key, device, added, removed) VALUES(?1, ?2, ?3, ?4) "
            "ON CONFLICT(key, device) DO UPDATE SET " +
            CloudMergeRules::JoinTotalsSql("counters", "excluded", Sql::Sqlite) + ";";
        Statement counter(db_, counterSql.c_str(), &why);
        if (!counter) return false;
        for (const StoredCounter& c : rows.counters) {
            counter.Text(1, c.key);
            counter.Text(2, c.device);
            counter.Int(3, c.added);
            counter.Int(4, c.removed);
            if (counter.Step() != SQLITE_DONE) return Fail(&why, Describe(db_));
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
    if (!ok || !Exec("COMMIT;", &why)) return Failed(error, why);
    return true;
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
    lastFailure_ = StoreFailure::None;
    Statement q(db_, "INSERT OR REPLACE INTO meta(name, value) VALUES(?1, ?2);", error);
    if (!q) {
        lastFailure_ = FailureOf(db_);
        return false;
    }
    q.Text(1, name);
    q.Text(2, value);
    if (q.Step() != SQLITE_DONE) {
        lastFailure_ = FailureOf(db_);
        return Fail(error, Describe(db_));
    }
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
