// The cloud save's records: variable kinds and conflict rules, write stamps, and the rows a store keeps.
// A stored row carries SQLite's own value class; only a declared variable decides how a row is read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace svc {

enum class CloudType { Text, Int, Bool, Float, Currency };

// LatestWrite: the write with the later stamp wins. Counter: every device's running additions and
// subtractions are kept apart and summed, so spending on one device never undoes earning on another.
// Merged: when both devices changed the value since they last held the same one, the declaration's merge
// joins the two changes against that value; where it cannot, the later write wins and the value it replaced
// is kept as a backup.
enum class ConflictRule { LatestWrite, Counter, Merged };

const char* CloudTypeName(CloudType type);
std::optional<CloudType> CloudTypeFromName(const std::string& name);

// A typed value as the game sees it; currency counters read and write 32-bit integers.
using CloudValue = std::variant<std::string, int32_t, bool, float>;

// Joins what `mine` and `theirs` each changed since `base`, the value both devices last held; `theirsIsLater`
// says whose write is the later, for the parts where the later one wins. nullopt when it cannot join them
// (`base` does not read). A result that keeps one side whole because the other does not read says why in
// `unjoined`; the side it leaves out is then kept as a backup.
using CloudMerge =
    std::function<std::optional<CloudValue>(const CloudValue& base, const CloudValue& mine, const CloudValue& theirs,
                                            bool theirsIsLater, std::string* unjoined)>;

struct CloudVariableDecl {
    std::string key;
    CloudType type = CloudType::Text;
    CloudValue defaultValue = std::string();
    ConflictRule rule = ConflictRule::LatestWrite;
    CloudMerge merge = nullptr;  // Merged only
};

// Who wrote a value and when: wall-clock milliseconds, then the device id to break ties the same way everywhere.
struct CloudStamp {
    int64_t timeMs = 0;
    std::string device;
    bool IsLaterThan(const CloudStamp& other) const {
        return timeMs != other.timeMs ? timeMs > other.timeMs : device > other.device;
    }
    bool operator==(const CloudStamp&) const = default;
};

// SQLite's value classes; monostate stands for NULL and for BLOBs, which no variable type accepts.
using StoredValue = std::variant<std::monostate, int64_t, double, std::string>;

struct StoredVariable {
    std::string key;
    std::string type;  // CloudTypeName of the writer's declaration
    StoredValue value;
    CloudStamp stamp;
    bool operator==(const StoredVariable&) const = default;
};

// One device's running totals of one currency; both only ever grow.
struct StoredCounter {
    std::string key;
    std::string device;
    int64_t added = 0;
    int64_t removed = 0;
    bool operator==(const StoredCounter&) const = default;
};

// A value a merge or a restore replaced, kept on the device until the player brings it back.
struct CloudBackup {
    std::string name;  // "<key>-YYYYMMDD-HHMMSS" in UTC, with "-2", "-3", ... when that name is taken
    StoredVariable row;
    int64_t madeMs = 0;
    std::string why;
    bool operator==(const CloudBackup&) const = default;
};

struct CloudSnapshot {
    std::vector<StoredVariable> variables;
    std::vector<StoredCounter> counters;
    bool empty() const { return variables.empty() && counters.empty(); }
};

// Rows sent to a cloud with, per merged variable, the row the device joined its value against: a cloud that has
// taken another device's write since can join the two instead of keeping the later alone.
struct CloudPush {
    CloudSnapshot rows;
    std::vector<StoredVariable> bases;
};

// What a look at a store file found, without writing to it. Damaged: something in it did not read (the file,
// a table, a row); `rows` then holds every row that still read. Altered: our tables read, but the file holds
// more than this game ever makes (a trigger, a view, another table), so it is not written as it is. Foreign:
// a store of a newer format, to be left alone. InUse: another program holds it locked. Unreadable: it could not
// be read for a reason outside it (no space, no permission), so nothing is known about it and it is left alone.
struct StoreReading {
    enum class State { Missing, Sound, Damaged, Altered, Foreign, InUse, Unreadable };
    State state = State::Missing;
    CloudSnapshot rows;
    std::map<std::string, std::string> meta;  // the store's own settings: format, device id
    std::string reason;                       // Damaged or Foreign: the first problem, in a few words
    std::vector<std::string> lost;            // Damaged: what did not read, in a few words each, for the player
    std::vector<std::string> notes;           // rows that read only after a repair, one log line each
    // Suffixes of files beside the store ("-journal", "-wal", "-shm") that do not belong to it (another
    // database's journal, something that is not a file); the reading is of the store without them.
    std::vector<std::string> strayCompanions;
};

}  // namespace svc
