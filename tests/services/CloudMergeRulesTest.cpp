/*
 * Runs one table of stamp conflicts through the C++ rule and through real database files of the
 * device store and the server store, then checks how running totals and base-joined records
 * combine. In the stamp test the stored row is merged first and the incoming one second, so each
 * store settles the conflict itself and the value read back names the winner. The databases lie in
 * one folder per process, which each test using it removes at its end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "services/CloudMergeRules.h"
#include "services/SqliteStore.h"
#include "services/net/SqliteServerStore.h"

using svc::CloudMergeRules;
using svc::StoredCounter;
using svc::StoredVariable;

namespace {

// One past the latest stamp taken as real, so the smallest stamp that must lose to a real one,
// even to 1.
constexpr int64_t kPastAnyClock = CloudMergeRules::kLatestRealStampMs + 1;

struct StampCase {
    const char* name;
    int64_t storedMs;
    const char* storedDevice;
    int64_t incomingMs;
    const char* incomingDevice;
    bool incomingWins;
};

// The later time wins and a tie goes to the device that compares larger. With time and device both
// equal the stored row stays, so merging a row a second time changes nothing.
const StampCase kStampCases[] = {
    {"a later stamp", 100, "a", 200, "a", true},
    {"an earlier stamp", 200, "a", 100, "b", false},
    {"a tie, the larger device", 100, "a", 100, "b", true},
    {"a tie, the smaller device", 100, "b", 100, "a", false},
    {"the same row again", 100, "a", 100, "a", false},
    {"a stored stamp past any clock", kPastAnyClock, "a", 1, "a", true},
};

std::string RulesTempDir() {
    const auto dir = std::filesystem::temp_directory_path() / ("runes-rules-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The C++ rule and the SQL rule of both SQLite stores must settle every case alike: the device store, the file
// cloud and the server each merge with one of them.
TEST(CloudMergeRules, EveryStoreSettlesAStampConflictAsTheSharedRuleDoes) {
    const std::string dir = RulesTempDir();
    std::string error;
    int n = 0;
    for (const StampCase& c : kStampCases) {
        SCOPED_TRACE(c.name);
        const StoredVariable stored{"PlayerName", "text", std::string("stored"), {c.storedMs, c.storedDevice}};
        const StoredVariable incoming{"PlayerName", "text", std::string("incoming"), {c.incomingMs, c.incomingDevice}};
        EXPECT_EQ(CloudMergeRules::IncomingWins(&stored, incoming), c.incomingWins);

        auto device = svc::SqliteStore::Open(dir + "/device" + std::to_string(n) + ".db", false, &error);
        ASSERT_TRUE(device) << error;
        // This first merge meets an empty store, so the row goes in whatever its stamp; only the
        // second merge has a conflict to settle.
        ASSERT_TRUE(device->Merge({{stored}, {}}, &error)) << error;
        ASSERT_TRUE(device->Merge({{incoming}, {}}, &error)) << error;
        auto rows = device->Load(&error);
        ASSERT_TRUE(rows && rows->variables.size() == 1u);
        // A stamp past any clock is read back as the oldest; the value says who won.
        EXPECT_EQ(rows->variables[0].value, c.incomingWins ? incoming.value : stored.value);

        // The number moves on here, after both paths of this case have used it. A reused file
        // would still hold the winner of the case before, and the first merge would then be a
        // conflict too.
        auto server = svc::SqliteServerStore::Open(dir + "/server" + std::to_string(n++) + ".db", &error);
        ASSERT_TRUE(server) << error;
        // Both merges and the pull name the same account, 7, since rows of another account would
        // not meet these.
        ASSERT_TRUE(server->Merge(7, {{{stored}, {}}, {}}, nullptr, &error)) << error;
        ASSERT_TRUE(server->Merge(7, {{{incoming}, {}}, {}}, nullptr, &error)) << error;
        auto kept = server->Pull(7, &error);
        ASSERT_TRUE(kept && kept->variables.size() == 1u);
        EXPECT_EQ(kept->variables[0].value, c.incomingWins ? incoming.value : stored.value);
    }
    std::filesystem::remove_all(dir);
}

TEST(CloudMergeRules, RunningTotalsOnlyGrowAndAnUnreadableStoredTotalGivesWay) {
    const StoredCounter stored{"CrystalCurrency", "d1", 50, 10};
    // Each total takes the larger side on its own: max(50, 20) is 50 and max(10, 30) is 30, so the
    // result matches neither input.
    EXPECT_EQ(CloudMergeRules::Join(&stored, {"CrystalCurrency", "d1", 20, 30}),
              (StoredCounter{"CrystalCurrency", "d1", 50, 30}));
    EXPECT_EQ(CloudMergeRules::Join(nullptr, {"CrystalCurrency", "d1", 5, 0}),
              (StoredCounter{"CrystalCurrency", "d1", 5, 0}));
    // Both totals are out of range, one below zero and one above the maximum. A plain maximum
    // would keep the second for good, as no valid total could exceed it; instead the incoming 1
    // and 2 replace them.
    const StoredCounter broken{"CrystalCurrency", "d1", -4, CloudMergeRules::kMaxRunningTotal + 1};
    EXPECT_EQ(CloudMergeRules::Join(&broken, {"CrystalCurrency", "d1", 1, 2}),
              (StoredCounter{"CrystalCurrency", "d1", 1, 2}));

    // Accounts never meet: the server's counters are kept per account.
    const std::string dir = RulesTempDir();
    std::string error;
    auto server = svc::SqliteServerStore::Open(dir + "/totals.db", &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->Merge(1, {{{}, {stored}}, {}}, nullptr, &error)) << error;
    // The same pair as in the first Join above, now settled inside the database, has to give the
    // same 50 and 30.
    ASSERT_TRUE(server->Merge(1, {{{}, {{"CrystalCurrency", "d1", 20, 30}}}, {}}, nullptr, &error)) << error;
    ASSERT_TRUE(server->Merge(2, {{{}, {{"CrystalCurrency", "d1", 1, 1}}}, {}}, nullptr, &error)) << error;
    auto one = server->Pull(1, &error);
    ASSERT_TRUE(one && one->counters.size() == 1u);
    EXPECT_EQ(one->counters[0], (StoredCounter{"CrystalCurrency", "d1", 50, 30}));
    std::filesystem::remove_all(dir);
}

TEST(CloudMergeRules, AJoinedRecordIsJoinedOnlyWhenTheStoreNoLongerHoldsTheBase) {
    svc::CloudVariableDecl decl{
        "MapFragment", svc::CloudType::Int, int32_t{0}, svc::ConflictRule::Merged,
        [](const svc::CloudValue& base, const svc::CloudValue& mine, const svc::CloudValue& theirs, bool,
           std::string*) -> std::optional<svc::CloudValue> {
            // Adds both changes to the base once. The rows below carry int64_t values while this
            // reads int32_t, so JoinRecords has to convert by the declared type on the way in and
            // back on the way out.
            return std::get<int32_t>(mine) + std::get<int32_t>(theirs) - std::get<int32_t>(base);
        }};
    auto row = [](int64_t value, const char* device, int64_t stamp) {
        return StoredVariable{"MapFragment", "int", value, {stamp, device}};
    };
    const svc::CloudStamp stamp{500, "d1"};
    // The arguments are the base, the incoming row, the stored row and the stamp for the result.
    // From base 2 one side went to 5 and the other to 4, so the join is 5 + 4 - 2 = 7.
    auto joined = CloudMergeRules::JoinRecords(decl, row(2, "d0", 1), row(5, "d1", 300), row(4, "d2", 200), stamp);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->value, svc::StoredValue(int64_t{7}));
    EXPECT_EQ(joined->stamp, stamp);
    // The stored row has another device and stamp than the base but the same value, 2, and the
    // value is what counts: there is no second change to join, so no row comes back.
    EXPECT_FALSE(CloudMergeRules::JoinRecords(decl, row(2, "d0", 1), row(5, "d1", 300), row(2, "d2", 200), stamp))
        << "the store still holds the base: the latest write decides";
    auto sameDevice = CloudMergeRules::JoinRecords(decl, row(2, "d0", 1), row(5, "d1", 300), row(4, "d1", 200), stamp);
    ASSERT_TRUE(sameDevice) << "a row stamped by the same device may be the server's join of another device's change";
    EXPECT_EQ(sameDevice->value, svc::StoredValue(int64_t{7}));
    // The declaration says Int but the stored row holds text, so there is no number to hand to the
    // join function.
    EXPECT_FALSE(CloudMergeRules::JoinRecords(decl, row(2, "d0", 1), row(5, "d1", 300),
                                              {"MapFragment", "text", std::string("x"), {200, "d2"}}, stamp))
        << "a stored row that does not read is not joined";
}

}  // namespace
