/*
 * Turns variable values into their stored form and back, and decides what one row becomes when two
 * copies of it meet. The latest-write and running-total rules each exist twice, once in C++ and
 * once as generated SQL text, so a change to one form has to be made in the other or stores would
 * settle the same conflict differently. JoinRecords builds on the value functions: it decodes
 * three rows, passes them to the declaration's merge and encodes the outcome. No state is kept
 * between calls.
 */
#include "services/CloudMergeRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Utf8.h"

namespace svc {

// Never answers Currency, because a currency amount is carried as a plain int32_t and looks like
// an Int here.
CloudType CloudMergeRules::TypeOf(const CloudValue& v) {
    if (std::holds_alternative<std::string>(v)) return CloudType::Text;
    if (std::holds_alternative<int32_t>(v)) return CloudType::Int;
    if (std::holds_alternative<bool>(v)) return CloudType::Bool;
    return CloudType::Float;
}

bool CloudMergeRules::Accepts(CloudType declared, const CloudValue& v) {
    CloudType t = TypeOf(v);
    // Comparing the types directly would turn away every currency amount, since TypeOf reports it
    // as Int.
    return declared == CloudType::Currency ? t == CloudType::Int : declared == t;
}

// Int and Bool both widen to int64_t, so true and 1 are stored alike. The row's type text is what
// tells them apart, and Decode checks it first.
StoredValue CloudMergeRules::Encode(const CloudValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int32_t>(&v)) return static_cast<int64_t>(*i);
    if (auto* b = std::get_if<bool>(&v)) return static_cast<int64_t>(*b ? 1 : 0);
    return static_cast<double>(std::get<float>(v));
}

std::optional<CloudValue> CloudMergeRules::Decode(const CloudVariableDecl& decl, const StoredVariable& row,
                                                  std::string* why) {
    if (row.type != CloudTypeName(decl.type)) {
        *why = "stored as \"" + row.type + "\", declared \"" + CloudTypeName(decl.type) + "\"";
        return std::nullopt;
    }
    const StoredValue& v = row.value;
    switch (decl.type) {
        case CloudType::Text:
            if (auto* s = std::get_if<std::string>(&v)) {
                if (eng::IsValidUtf8(*s)) return CloudValue(*s);
                *why = "text is not valid UTF-8";
                return std::nullopt;
            }
            break;
        case CloudType::Int:
            if (auto* i = std::get_if<int64_t>(&v)) {
                // The range is tested before narrowing, so 2147483648 is refused instead of
                // turning into another number.
                if (*i >= std::numeric_limits<int32_t>::min() && *i <= std::numeric_limits<int32_t>::max())
                    return CloudValue(static_cast<int32_t>(*i));
                *why = "integer out of 32-bit range";
                return std::nullopt;
            }
            break;
        case CloudType::Bool:
            if (auto* i = std::get_if<int64_t>(&v)) {
                if (*i == 0 || *i == 1) return CloudValue(*i == 1);
                *why = "bool is neither 0 nor 1";
                return std::nullopt;
            }
            break;
        case CloudType::Float: {
            double d;
            // A whole number held as an integer is accepted as well: a stored 2 decodes as 2.0f.
            if (auto* f = std::get_if<double>(&v))
                d = *f;
            else if (auto* i = std::get_if<int64_t>(&v))
                d = static_cast<double>(*i);
            else
                break;
            // Converting a double beyond float's range is undefined, so the size is tested before
            // the cast: 1e39 is refused, while 0.1 passes and merely loses precision.
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                return CloudValue(static_cast<float>(d));
            *why = "float out of range";
            return std::nullopt;
        }
        // A currency has no single value to decode: its amounts live in StoredCounter totals, so
        // even an integer row ends in the error below.
        case CloudType::Currency:
            break;
    }
    *why = "value of the wrong kind for " + std::string(CloudTypeName(decl.type));
    return std::nullopt;
}

bool CloudMergeRules::IncomingWins(const StoredVariable* stored, const StoredVariable& incoming) {
    // This test comes before the comparison because a stored stamp from the far future would
    // otherwise beat every genuine write after it.
    if (!stored || stored->stamp.timeMs > kLatestRealStampMs) return true;
    return incoming.stamp.IsLaterThan(stored->stamp);
}

std::string CloudMergeRules::IncomingWinsSql(const std::string& stored, const std::string& incoming, Sql dialect) {
    // Device names break ties between equal times, and a database's own collation could order them
    // differently from a byte comparison.
    const std::string deviceOrder = dialect == Sql::Postgres ? " COLLATE \"C\"" : "";
    // A NULL stamp makes the comparisons below yield NULL, which does not count as true, so
    // without this test such a row could not be replaced.
    const std::string unreadable = dialect == Sql::Sqlite ? "typeof(" + stored + ".stamp_ms) != 'integer' OR " : "";
    return "(" + unreadable + stored + ".stamp_ms > " + std::to_string(kLatestRealStampMs) + " OR " + incoming +
           ".stamp_ms > " + stored + ".stamp_ms OR (" + incoming + ".stamp_ms = " + stored + ".stamp_ms AND " +
           incoming + ".device" + deviceOrder + " > " + stored + ".device" + deviceOrder + "))";
}

// Each total is joined by itself: stored 50 added and 20 removed, meeting 40 and 30, gives 50 and
// 30. Only the stored totals are range-checked here; the incoming ones are taken as given.
StoredCounter CloudMergeRules::Join(const StoredCounter* stored, const StoredCounter& incoming) {
    StoredCounter joined = incoming;
    if (!stored) return joined;
    if (ReadableTotal(stored->added)) joined.added = std::max(stored->added, incoming.added);
    if (ReadableTotal(stored->removed)) joined.removed = std::max(stored->removed, incoming.removed);
    return joined;
}

std::string CloudMergeRules::JoinTotalsSql(const std::string& stored, const std::string& incoming, Sql dialect) {
    const std::string readable = " BETWEEN 0 AND " + std::to_string(kMaxRunningTotal);
    auto column = [&](const std::string& name) {
        const std::string mine = stored + "." + name;
        const std::string integer = dialect == Sql::Sqlite ? "typeof(" + mine + ") = 'integer' AND " : "";
        // The stored total stays only if it is readable and larger; any other outcome, a NULL
        // condition included, falls to ELSE and takes the offered one. The assigned column is
        // unqualified because SET does not take a table alias there.
        return name + "=CASE WHEN " + integer + mine + readable + " AND " + mine + " > " + incoming + "." + name +
               " THEN " + mine + " ELSE " + incoming + "." + name + " END";
    };
    return column("added") + ", " + column("removed");
}

// A three-way join. With base "a", incoming "b" and stored "a", the store has no change of its own
// and the result is nullopt; with stored "c", both sides changed and the declaration's merge is
// asked.
std::optional<StoredVariable> CloudMergeRules::JoinRecords(const CloudVariableDecl& decl, const StoredVariable& base,
                                                           const StoredVariable& incoming, const StoredVariable& stored,
                                                           const CloudStamp& stamp) {
    if (decl.rule != ConflictRule::Merged || !decl.merge) return std::nullopt;
    // The same device may have written the stored row too: the server stamps its joins with the pushing device.
    if (stored.value == base.value) return std::nullopt;
    std::string why;
    std::optional<CloudValue> baseValue = Decode(decl, base, &why);
    std::optional<CloudValue> mine = Decode(decl, incoming, &why);
    std::optional<CloudValue> theirs = Decode(decl, stored, &why);
    if (!baseValue || !mine || !theirs) return std::nullopt;
    std::string unjoined;
    // The flag tells the merge whether the stored write is the later one. The reason it may leave
    // in `unjoined` is dropped, as nullopt is all the caller gets.
    std::optional<CloudValue> joined =
        decl.merge(*baseValue, *mine, *theirs, stored.stamp.IsLaterThan(incoming.stamp), &unjoined);
    // The merge is supplied by the declaration, so its result is checked against the declared type
    // before it is stored under that type's name.
    if (!joined || !Accepts(decl.type, *joined)) return std::nullopt;
    return StoredVariable{incoming.key, CloudTypeName(decl.type), Encode(*joined), stamp};
}

}  // namespace svc
