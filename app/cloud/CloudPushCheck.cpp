/*
 * Decides whether a push may reach the store, and builds the joined row when two devices changed
 * the same merged variable. Check validates the push by itself and may lower stamps in it, so it
 * must run before the push is merged. CheckRoom then needs the account's stored rows as well, and
 * Join serves as the callback of the merge. Nothing is kept between calls.
 */
#include "app/cloud/CloudPushCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "game/progress/CloudVariables.h"
#include "services/CloudMergeRules.h"

namespace app {

using svc::CloudMergeRules;

namespace {

// Returns false so that a caller can set the reason and leave in one statement.
bool Refuse(std::string* why, const std::string& text) {
    *why = text;
    return false;
}

bool GoodDevice(const std::string& device) {
    if (device.empty() || device.size() > CloudPushCheck::kMaxDeviceBytes) return false;
    // Accepts the codes 33 to 126, so a space is refused too. Bytes of 128 and above fail whether
    // char is signed (they are negative) or unsigned (they are over 126).
    return std::all_of(device.begin(), device.end(), [](char c) { return c > ' ' && c < 127; });
}

}  // namespace

const svc::CloudVariableDecl* CloudPushCheck::Declaration(const std::string& key) {
    for (const svc::CloudVariableDecl& d : CloudVariables::Table())
        if (d.key == key) return &d;
    return nullptr;
}

bool CloudPushCheck::CheckRow(svc::StoredVariable& row, int64_t nowMs, std::string* why) {
    const svc::CloudVariableDecl* decl = Declaration(row.key);
    // Key names are echoed only when they are the game's own: nothing a client made up is written back.
    if (!decl) return Refuse(why, "a variable the game does not have");
    // A currency written as a plain value would bypass the running totals that each device keeps,
    // so it is refused even when the value reads well.
    if (decl->type == svc::CloudType::Currency)
        return Refuse(why, "\"" + row.key + "\" is a currency: it is sent as counters");
    std::string unreadable;
    if (!CloudMergeRules::Decode(*decl, row, &unreadable)) return Refuse(why, "\"" + row.key + "\": " + unreadable);
    if (auto* text = std::get_if<std::string>(&row.value)) {
        if (text->size() > kMaxTextBytes)
            return Refuse(why, "\"" + row.key + "\" is longer than " + std::to_string(kMaxTextBytes) + " bytes");
        // PostgreSQL's texts end at one, SQLite's keep it: the two stores would keep different values.
        if (text->find('\0') != std::string::npos) return Refuse(why, "\"" + row.key + "\" holds a NUL character");
    }
    // An empty device passes here because a base may come without one; Check refuses it for the
    // variables themselves.
    if (!GoodDevice(row.stamp.device) && !row.stamp.device.empty())
        return Refuse(why, "a device id must be 1 to 64 printable characters");
    if (row.stamp.timeMs < 0) return Refuse(why, "a stamp before 1970");
    // A stamp exactly at the allowance stays as it is; one millisecond more and it becomes nowMs,
    // not the limit. The row is changed in place, so the store sees the lowered stamp.
    if (row.stamp.timeMs > nowMs + CloudMergeRules::kAheadAllowanceMs) row.stamp.timeMs = nowMs;
    return true;
}

bool CloudPushCheck::Check(svc::CloudPush& push, int64_t nowMs, std::string* why) {
    // Filled by the first loop and read by the loop over the bases, so the variables must be gone
    // through first.
    std::set<std::string> sent;
    for (svc::StoredVariable& row : push.rows.variables) {
        if (!CheckRow(row, nowMs, why)) return false;
        if (row.stamp.device.empty()) return Refuse(why, "a variable without a device id");
        if (!sent.insert(row.key).second) return Refuse(why, "\"" + row.key + "\" is sent twice");
    }
    for (const svc::StoredCounter& c : push.rows.counters) {
        const svc::CloudVariableDecl* decl = Declaration(c.key);
        if (!decl || decl->type != svc::CloudType::Currency)
            return Refuse(why, "a counter of a variable that is no currency");
        if (!GoodDevice(c.device)) return Refuse(why, "a device id must be 1 to 64 printable characters");
        if (c.added < 0 || c.removed < 0) return Refuse(why, "running totals are never negative");
        if (!CloudMergeRules::ReadableTotals(c)) return Refuse(why, "a running total out of range");
    }
    std::set<std::string> based;
    for (svc::StoredVariable& base : push.bases) {
        if (!CheckRow(base, nowMs, why)) return false;
        const svc::CloudVariableDecl* decl = Declaration(base.key);
        // The declaration cannot be null here: CheckRow has already refused keys the game does not
        // have.
        if (decl->rule != svc::ConflictRule::Merged)
            return Refuse(why, "a base of \"" + base.key + "\", which is not joined");
        // A base only serves to join the value sent with it, so one that comes alone is refused.
        if (!sent.count(base.key)) return Refuse(why, "a base of \"" + base.key + "\" without its value");
        if (!based.insert(base.key).second) return Refuse(why, "two bases of \"" + base.key + "\"");
    }
    return true;
}

bool CloudPushCheck::CheckRoom(const svc::CloudPush& push, const svc::CloudSnapshot& stored, std::string* why) {
    // Sets make a device that is both stored and pushed count once. With 256 devices stored, a
    // push from one of them still passes, while one from a new device makes 257 and is refused.
    std::map<std::string, std::set<std::string>> devices;
    for (const svc::StoredCounter& c : stored.counters) devices[c.key].insert(c.device);
    for (const svc::StoredCounter& c : push.rows.counters) devices[c.key].insert(c.device);
    for (const auto& [key, of] : devices)
        if (of.size() > kMaxDevicesPerCounter)
            return Refuse(why, "\"" + key + "\" would keep the totals of more than " +
                                   std::to_string(kMaxDevicesPerCounter) + " devices");
    return true;
}

std::optional<svc::StoredVariable> CloudPushCheck::Join(const svc::StoredVariable& base,
                                                        const svc::StoredVariable& incoming,
                                                        const svc::StoredVariable& stored) {
    const svc::CloudVariableDecl* decl = Declaration(incoming.key);
    if (!decl) return std::nullopt;
    // Later than both, so every device takes the join over either of the two it holds.
    const int64_t later = std::max(stored.stamp.timeMs, incoming.stamp.timeMs);
    // With a stored stamp of 500 and an incoming one of 700, the join gets 701. The cap keeps it
    // from passing the latest real stamp, and the device is that of the push that caused the join.
    const svc::CloudStamp stamp{std::min(later + 1, CloudMergeRules::kLatestRealStampMs), incoming.stamp.device};
    return CloudMergeRules::JoinRecords(*decl, base, incoming, stored, stamp);
}

}  // namespace app
