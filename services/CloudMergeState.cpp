/*
 * Holds in memory the base row known for each key and the list of backups, and turns both into
 * name and text pairs for a store to keep. Take fills the state from stored pairs. After that
 * SetBase and AddBackup change memory at once and queue the matching text in pending_. The caller
 * collects the queue with TakePending, writes it, and gives it back through ReturnPending if the
 * write fails.
 */
#include "services/CloudMergeState.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "engine/Json.h"
#include "engine/Log.h"

namespace svc {

namespace {

// An empty value becomes JSON null, which ValueFromJson reads back as an empty value and not as a
// failure.
eng::Json ValueToJson(const StoredValue& value) {
    if (auto* i = std::get_if<int64_t>(&value)) return *i;
    if (auto* d = std::get_if<double>(&value)) return *d;
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    return nullptr;
}

std::optional<StoredValue> ValueFromJson(const eng::Json& json) {
    if (json.is_null()) return StoredValue(std::monostate{});
    if (json.is_string()) return StoredValue(json.get<std::string>());
    if (json.is_number_integer() && !json.is_number_unsigned()) return StoredValue(json.get<int64_t>());
    // The JSON library counts an unsigned number as an integer too, hence the exclusion above.
    // 9223372036854775808 does not fit int64_t, so it passes every test here and ends as nullopt.
    if (json.is_number_unsigned() && json.get<uint64_t>() <= uint64_t{INT64_MAX})
        return StoredValue(static_cast<int64_t>(json.get<uint64_t>()));
    if (json.is_number_float()) return StoredValue(json.get<double>());
    return std::nullopt;
}

// The key is left out, so whoever stores the row must keep it elsewhere: a base has it in its
// entry name, a backup in a field of its own.
eng::Json RowToJson(const StoredVariable& row) {
    eng::Json j = eng::Json::object();
    j["type"] = row.type;
    j["value"] = ValueToJson(row.value);
    j["stamp"] = row.stamp.timeMs;
    j["device"] = row.stamp.device;
    return j;
}

std::optional<StoredVariable> RowFromJson(const std::string& key, const eng::Json& j) {
    // Each contains test must precede its lookup, because operator[] on a const object requires
    // the key to exist. A null value is accepted, a missing one is not.
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string() || !j.contains("value") ||
        !j.contains("stamp") || !j["stamp"].is_number_integer() || !j.contains("device") || !j["device"].is_string())
        return std::nullopt;
    std::optional<StoredValue> value = ValueFromJson(j["value"]);
    if (!value) return std::nullopt;
    StoredVariable row;
    row.key = key;
    row.type = j["type"].get<std::string>();
    row.value = std::move(*value);
    row.stamp = {j["stamp"].get<int64_t>(), j["device"].get<std::string>()};
    return row;
}

// Precise to the second: 1700000000123 gives "20231114-221320", and so does any other moment
// within that second. AddBackup therefore has to tell equal names apart itself.
std::string UtcStamp(int64_t nowMs) {
    std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm utc{};
    char stamp[32] = "unknown-time";
    if (gmtime_r(&seconds, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string CloudMergeState::EncodeRow(const StoredVariable& row) { return eng::JsonDump(RowToJson(row)); }

std::optional<StoredVariable> CloudMergeState::DecodeRow(const std::string& key, const std::string& text) {
    std::optional<eng::Json> j = eng::JsonParse(text);
    return j ? RowFromJson(key, *j) : std::nullopt;
}

std::string CloudMergeState::EncodeBackup(const CloudBackup& backup) {
    eng::Json j = eng::Json::object();
    j["key"] = backup.row.key;
    j["row"] = RowToJson(backup.row);
    j["made"] = backup.madeMs;
    j["why"] = backup.why;
    return eng::JsonDump(j);
}

// The name is not in the text; it comes from the entry's own name. One missing or mistyped field
// rejects the whole backup.
std::optional<CloudBackup> CloudMergeState::DecodeBackup(const std::string& name, const std::string& text) {
    std::optional<eng::Json> j = eng::JsonParse(text);
    if (!j || !j->is_object() || !j->contains("key") || !(*j)["key"].is_string() || !j->contains("row") ||
        !j->contains("made") || !(*j)["made"].is_number_integer() || !j->contains("why") || !(*j)["why"].is_string())
        return std::nullopt;
    // The kind of "row" was not tested above because RowFromJson refuses anything but a complete
    // object.
    std::optional<StoredVariable> row = RowFromJson((*j)["key"].get<std::string>(), (*j)["row"]);
    if (!row || row->key.empty()) return std::nullopt;
    return CloudBackup{name, std::move(*row), (*j)["made"].get<int64_t>(), (*j)["why"].get<std::string>()};
}

// Loads what the store kept; an entry that does not read is logged and skipped, so the rest still
// loads. It adds to the backups already held, so calling it twice with the same entries would list
// them twice.
void CloudMergeState::Take(const std::map<std::string, std::string>& meta, bool freshStore) {
    basesFromStart_ = freshStore || meta.count(kBasesKeptName) > 0;
    // Queues the marker for a fresh store, so that a later load, when the store is no longer
    // fresh, still sets basesFromStart_.
    if (freshStore && !meta.count(kBasesKeptName)) pending_[kBasesKeptName] = "1";
    for (const auto& [name, text] : meta) {
        if (StartsWith(name, kBasePrefix)) {
            const std::string key = name.substr(std::char_traits<char>::length(kBasePrefix));
            if (auto row = DecodeRow(key, text); row && !key.empty())
                bases_[key] = std::move(*row);
            else
                eng::LogWarning("cloud save: the kept base of \"" + key + "\" does not read; it is treated as unknown");
        } else if (StartsWith(name, kBackupPrefix)) {
            const std::string backupName = name.substr(std::char_traits<char>::length(kBackupPrefix));
            if (auto backup = DecodeBackup(backupName, text))
                backups_.push_back(std::move(*backup));
            else
                eng::LogWarning("cloud save: the backup \"" + backupName + "\" does not read; it is left out");
        }
    }
    // Oldest first. AddBackup appends at the end, which keeps this order as long as the time it is
    // given does not run backwards.
    std::sort(backups_.begin(), backups_.end(),
              [](const CloudBackup& a, const CloudBackup& b) { return a.madeMs < b.madeMs; });
}

// Null covers both a key that has no base and one whose kept text did not read in Take.
const StoredVariable* CloudMergeState::Base(const std::string& key) const {
    auto it = bases_.find(key);
    return it == bases_.end() ? nullptr : &it->second;
}

void CloudMergeState::SetBase(const StoredVariable& row) {
    auto it = bases_.find(row.key);
    // The same type and value again queues no write. The stamp is not compared, so the base keeps
    // the stamp it was first set with.
    if (it != bases_.end() && it->second.type == row.type && it->second.value == row.value) return;
    bases_[row.key] = row;
    pending_[kBasePrefix + row.key] = EncodeRow(row);
}

// The returned reference points into backups_, which the next call grows, so it should not be held
// across calls.
const CloudBackup& CloudMergeState::AddBackup(const StoredVariable& row, int64_t nowMs, const std::string& why) {
    const std::string stem = row.key + "-" + UtcStamp(nowMs);
    std::string name = stem;
    // A second backup of one key within the same second gets "-2", the next "-3"; a repeated name
    // would overwrite the earlier backup's queued text.
    for (int n = 2; FindBackup(name); ++n) name = stem + "-" + std::to_string(n);
    backups_.push_back({name, row, nowMs, why});
    pending_[kBackupPrefix + name] = EncodeBackup(backups_.back());
    return backups_.back();
}

const CloudBackup* CloudMergeState::FindBackup(const std::string& name) const {
    auto it = std::find_if(backups_.begin(), backups_.end(), [&](const CloudBackup& b) { return b.name == name; });
    return it == backups_.end() ? nullptr : &*it;
}

// Leaves the queue empty. Until the caller has written the entries, its map is the sole copy of
// that queue, so a failed write must go to ReturnPending.
std::map<std::string, std::string> CloudMergeState::TakePending() { return std::exchange(pending_, {}); }

void CloudMergeState::ReturnPending(std::map<std::string, std::string> pending) {
    // Anything changed since is newer than what failed to be written.
    for (auto& [name, text] : pending) pending_.emplace(name, std::move(text));
}

}  // namespace svc
