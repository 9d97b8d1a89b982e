// How two records of one variable meet, written once for the device store, the file cloud and the cloud server:
// latest write by stamp, per-device running totals that only grow, and the declared join of merged records.
// A store that keeps its rows in SQL takes its conditions from here, so every store settles a conflict alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/CloudRecords.h"

namespace svc {

class CloudMergeRules {
public:
    // Far above what any play can reach, low enough that the totals of a thousand devices never overflow.
    static constexpr int64_t kMaxRunningTotal = int64_t{1} << 53;
    // The last millisecond of the year 9999: a stamp past it comes from no real clock and loses to every write.
    static constexpr int64_t kLatestRealStampMs = 253402300799999;

    // How far ahead of the cloud's clock a write stamp may be; past it the cloud takes it as its own time.
    static constexpr int64_t kAheadAllowanceMs = 5 * 60 * 1000;

    // --- values
    static CloudType TypeOf(const CloudValue& value);
    // Whether `value` can be the value of a variable declared `declared` (a currency holds a 32-bit integer).
    static bool Accepts(CloudType declared, const CloudValue& value);
    static StoredValue Encode(const CloudValue& value);
    // The row's value in the declared type, or nullopt with the reason; never trusts what a store holds.
    static std::optional<CloudValue> Decode(const CloudVariableDecl& decl, const StoredVariable& row, std::string* why);

    // --- latest write
    // Whether `incoming` replaces `stored` (none: it always does). A stored stamp past any real clock gives way.
    static bool IncomingWins(const StoredVariable* stored, const StoredVariable& incoming);
    // SQLite keeps any value in any column, so its conditions test the kind; PostgreSQL's columns are typed,
    // and its texts are compared byte by byte as the C++ rule compares them.
    enum class Sql { Sqlite, Postgres };
    // The same rule as an SQL condition on the stored row `stored` and the row offered `incoming` (table aliases).
    static std::string IncomingWinsSql(const std::string& stored, const std::string& incoming, Sql dialect);

    // --- currency counters
    // A running total as a store may keep it: a whole number from 0 to kMaxRunningTotal.
    static bool ReadableTotal(int64_t total) { return total >= 0 && total <= kMaxRunningTotal; }
    static bool ReadableTotals(const StoredCounter& c) { return ReadableTotal(c.added) && ReadableTotal(c.removed); }
    // What a device's entry becomes when `incoming` meets `stored`: each total the larger of the two, so a
    // repeated or stale send changes nothing. A stored total that does not read gives way.
    static StoredCounter Join(const StoredCounter* stored, const StoredCounter& incoming);
    // The same as SQL assignments to the columns of the row `stored`, `incoming` being the row offered.
    static std::string JoinTotalsSql(const std::string& stored, const std::string& incoming, Sql dialect);

    // --- merged records
    // A merged variable offered as `incoming` by a device that joined it against `base`, while the store holds
    // `stored`, written since by another device: the declaration's join of the two changes, stamped `stamp`.
    // nullopt when there is nothing to join (the store still holds the base's value) or the values do not read;
    // the latest write then decides. A push sent twice must not reach it twice (CloudServerStore keeps that).
    static std::optional<StoredVariable> JoinRecords(const CloudVariableDecl& decl, const StoredVariable& base,
                                                     const StoredVariable& incoming, const StoredVariable& stored,
                                                     const CloudStamp& stamp);
};

}  // namespace svc
