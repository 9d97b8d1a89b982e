/*
 * Turns rows and pushes into JSON and reads them back. Reading runs from Parse through FromJson to
 * WireList, which hands each element to the reader for its kind of row. The first failure writes
 * its reason to `why` and comes back up as nullopt, so a caller never gets half a push. `why` is
 * written without a null check, so callers must pass a real string. No state is kept between
 * calls.
 */
#include "services/CloudWire.h"

#include <cstdint>

namespace svc {

namespace {

// A value that is none of the three kinds becomes null, which WireValueFromJson refuses on the way
// back.
eng::Json WireValueToJson(const StoredValue& value) {
    if (auto* i = std::get_if<int64_t>(&value)) return *i;
    if (auto* d = std::get_if<double>(&value)) return *d;
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    return nullptr;
}

std::optional<StoredValue> WireValueFromJson(const eng::Json& json) {
    if (json.is_string()) return StoredValue(json.get<std::string>());
    // Unsigned numbers are tested first because is_number_integer() is true for them too.
    // 9223372036854775807 still fits; one more is refused, where a cast would turn it negative.
    if (json.is_number_unsigned()) {
        if (json.get<uint64_t>() > uint64_t{INT64_MAX}) return std::nullopt;
        return StoredValue(static_cast<int64_t>(json.get<uint64_t>()));
    }
    if (json.is_number_integer()) return StoredValue(json.get<int64_t>());
    // The kind follows how the number is written: 3 comes back as an integer, 3.0 as a double.
    if (json.is_number_float()) return StoredValue(json.get<double>());
    return std::nullopt;
}

// True when the number can be read as int64_t without loss: -5 passes, 1.5 and 9223372036854775808
// do not. Callers check this before they call get<int64_t>().
bool WireWhole(const eng::Json& j) {
    return j.is_number_integer() && !(j.is_number_unsigned() && j.get<uint64_t>() > uint64_t{INT64_MAX});
}

bool WireText(const eng::Json& j, const char* name) { return j.contains(name) && j[name].is_string(); }

std::optional<StoredCounter> WireCounterFromJson(const eng::Json& j, std::string* why) {
    // The tests run left to right: the object check comes before any lookup, and each presence
    // check before its field is indexed, since a const object cannot supply a missing key.
    if (!j.is_object() || !WireText(j, "key") || !WireText(j, "device") || !j.contains("added") ||
        !WireWhole(j["added"]) || !j.contains("removed") || !WireWhole(j["removed"])) {
        *why = "a counter needs key, device, added and removed";
        return std::nullopt;
    }
    return StoredCounter{j["key"].get<std::string>(), j["device"].get<std::string>(), j["added"].get<int64_t>(),
                         j["removed"].get<int64_t>()};
}

// Appends the elements of one named list to `into`. A missing list is fine and adds nothing, but
// one that is present and not an array, null included, is an error. After a failure the elements
// read so far stay in `into`, so the caller has to drop it.
template <class T, class F>
bool WireList(const eng::Json& j, const char* name, std::vector<T>& into, std::string* why, F read) {
    if (!j.contains(name)) return true;
    if (!j[name].is_array()) {
        why->assign("\"").append(name).append("\" is not a list");
        return false;
    }
    for (const eng::Json& e : j[name]) {
        std::optional<T> item = read(e, why);
        // `read` has already put the reason in `why`.
        if (!item) return false;
        into.push_back(std::move(*item));
    }
    return true;
}

}  // namespace

// The stamp is flattened into two fields beside the others, "stamp" for the time and "device";
// RowFromJson puts them together again.
eng::Json CloudWire::RowToJson(const StoredVariable& row) {
    eng::Json j = eng::Json::object();
    j["key"] = row.key;
    j["type"] = row.type;
    j["value"] = WireValueToJson(row.value);
    j["stamp"] = row.stamp.timeMs;
    j["device"] = row.stamp.device;
    return j;
}

std::optional<StoredVariable> CloudWire::RowFromJson(const eng::Json& j, std::string* why) {
    // Here "value" only has to be present. Its kind is judged below, once the key is known to be
    // text and can be named in the message.
    if (!j.is_object() || !WireText(j, "key") || !WireText(j, "type") || !j.contains("value") || !j.contains("stamp") ||
        !WireWhole(j["stamp"]) || !WireText(j, "device")) {
        *why = "a variable needs key, type, value, stamp and device";
        return std::nullopt;
    }
    std::optional<StoredValue> value = WireValueFromJson(j["value"]);
    if (!value) {
        *why = "the value of \"" + j["key"].get<std::string>() + "\" is neither text nor a number";
        return std::nullopt;
    }
    return StoredVariable{j["key"].get<std::string>(),
                          j["type"].get<std::string>(),
                          std::move(*value),
                          {j["stamp"].get<int64_t>(), j["device"].get<std::string>()}};
}

eng::Json CloudWire::ToJson(const CloudPush& push) {
    const CloudSnapshot& rows = push.rows;
    eng::Json j = eng::Json::object();
    // Set before the loop, so a push without rows still carries an empty list.
    j["variables"] = eng::Json::array();
    for (const StoredVariable& v : rows.variables) j["variables"].push_back(RowToJson(v));
    j["counters"] = eng::Json::array();
    for (const StoredCounter& c : rows.counters) {
        eng::Json e = eng::Json::object();
        e["key"] = c.key;
        e["device"] = c.device;
        e["added"] = c.added;
        e["removed"] = c.removed;
        j["counters"].push_back(std::move(e));
    }
    // Leaving the list out loses nothing: FromJson reads a missing one as empty.
    if (!push.bases.empty()) {
        j["bases"] = eng::Json::array();
        for (const StoredVariable& v : push.bases) j["bases"].push_back(RowToJson(v));
    }
    return j;
}

std::optional<CloudPush> CloudWire::FromJson(const eng::Json& j, std::string* why) {
    if (!j.is_object()) {
        *why = "the body is not a JSON object";
        return std::nullopt;
    }
    CloudPush push;
    // The lists are read in this order and the first bad one stops the rest, so `why` tells of the
    // earliest fault. The partly filled push is local and goes with the return.
    if (!WireList(j, "variables", push.rows.variables, why, RowFromJson) ||
        !WireList(j, "counters", push.rows.counters, why, WireCounterFromJson) ||
        !WireList(j, "bases", push.bases, why, RowFromJson))
        return std::nullopt;
    return push;
}

std::optional<CloudPush> CloudWire::Parse(const std::string& text, std::string* why) {
    std::optional<eng::Json> j = eng::JsonParse(text);
    if (!j) {
        *why = "the body is not JSON";
        return std::nullopt;
    }
    return FromJson(*j, why);
}

}  // namespace svc
