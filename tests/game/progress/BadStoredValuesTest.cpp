/*
 * Damages the stored variables through SQLite directly and checks what the game makes of them.
 * Text garbage is met in two ways: at a start, where the unreadable records count as empty while
 * the rest of the existing game is kept, and as a newer cloud copy, where the running game keeps
 * its records. Two further tests attack the flag that says a game was begun, removing it or
 * setting it false beside real progress. Log lines are counted so that bad values are reported
 * without repetition.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "engine/Base64.h"
#include "engine/Utf8.h"
#include "game/catalogue/StoredForms.h"
#include "game/progress/CloudVariables.h"
#include "services/DataFolder.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/services/TestSupport.h"

using progresstest::GameRun;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// The text variables that Spoil overwrites. Numbers and flags stay intact, which is why crystals
// and stages can be compared after the damage.
const char* const kTextVariables[] = {"PlayerName", "Inventory", "PreparedSpellBook", "UnlockedSpells",
                                      "DungeonsUnlocked"};
// The subset whose log lines are counted. PlayerName is checked apart from these, because readable
// garbage is a legal name and needs no report.
const char* const kRecordVariables[] = {"Inventory", "UnlockedSpells", "DungeonsUnlocked"};

struct Garbage {
    const char* what;
    std::string value;
};

// Builds values that fail at different depths: as text, as Base64, as JSON, as UTF-8 inside the
// decoded JSON, and as well-formed JSON with the wrong types.
std::vector<Garbage> Garbages() {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(48, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    // Padded Base64 has a length divisible by four, so cutting five characters leaves a length
    // that no longer is.
    const std::string valid = EncodeInventorySave(InventorySave{});
    return {
        {"random bytes", bytes},
        {"truncated Base64", valid.substr(0, valid.size() - 5)},
        {"Base64 of invalid JSON", eng::Base64Encode("{\"PreparedSpells\":[{\"id\":")},
        {"Base64 of invalid UTF-8", eng::Base64Encode("{\"KnownPotions\":[\"\xed\xa0\x80\"]}")},
        {"JSON of the wrong shape", eng::Base64Encode("{\"UnlockedStages\":\"yes\",\"spells\":{}}")},
    };
}

// Writes `value` into every text variable of the store file, as a damaged file or a bad sync would leave it.
void Spoil(const std::string& dbPath, const std::string& value, int64_t stampMs) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // A key already in the table is overwritten together with its stamp and device; one that is
    // absent gets a new row.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO variables(key, type, value, stamp_ms, device) VALUES(?1, 'text', ?2, ?3, "
                                 "'spoiler') ON CONFLICT(key) DO UPDATE SET value=excluded.value, "
                                 "stamp_ms=excluded.stamp_ms, device=excluded.device;",
                                 -1, &st, nullptr),
              SQLITE_OK);
    for (const char* key : kTextVariables) {
        sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
        // The length is passed explicitly because random bytes may contain a zero, at which a
        // length of -1 would end the text.
        sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, stampMs);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        // The statement must be reset before new values can be bound for the next key.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

struct Progress {
    InventorySave inventory;
    SpellSave spells;
    EndlessModeUnlock endless;
    int crystals = 0;
    int stages = 0;
};

// Gives a settled game something in several stores at once and returns copies to compare with
// later. The endless list is copied out through its pointer, so later changes in the game don't
// alter the snapshot. The two frames let the requested save reach the store.
Progress MakeProgress(GameRun& game) {
    game.profile().AddCrystals(20);
    game.profile().UpdatePlayerName("Mira");
    game.profile().UnlockNextStage();
    game.profile().UpdateEndlessUnlock(1, true);
    game.inventory().AddKnownPotion("Healing Draught");
    game.Frames(2);
    return {game.inventory().InventorySave, game.spells().spellSave, *game.profile().EndlessModeUnlocks,
            game.profile().CrystalCount, game.profile().UnlockedStages};
}

TEST(BadStoredValuesTest, AStartOnGarbageTakesTheExistingGameAndNamesEachBadVariableOnce) {
    for (const Garbage& g : Garbages()) {
        SCOPED_TRACE(g.what);
        TempDir dir;
        const std::string data = dir.Sub("data");
        Progress before;
        {
            // The inner scope ends this run, quitting its world and releasing the service, before
            // the file is edited and a second run opens it.
            GameRun game(data);
            game.Settle();
            before = MakeProgress(game);
        }
        Spoil(svc::DataFilePath(data, svc::CloudSaveService::kStoreFileName), g.value, 1);
        // Capturing starts before the second run is built, so lines written during its startup are
        // counted.
        LogCapture log;
        GameRun game(data);
        game.Settle();
        PlayerDataManager& p = game.profile();
        EXPECT_TRUE(p.IsInitialized);
        EXPECT_TRUE(CloudVariables::GameInitialized()) << "still the existing game";
        EXPECT_EQ(p.CrystalCount, before.crystals);
        EXPECT_EQ(p.UnlockedStages, before.stages);
        EXPECT_TRUE(game.inventory().InventorySave.PotionInventory.empty()) << "nothing granted again";
        EXPECT_TRUE(game.spells().spellSave.spells.empty());
        // The expected list has one locked entry per dungeon set, not an empty vector.
        EXPECT_EQ(p.EndlessModeUnlocks->UnlockedStages,
                  std::vector<bool>(static_cast<size_t>(p.DungeonSetCount), false));
        // Truncated Base64, for instance, is still valid UTF-8 and so becomes the player's name;
        // bytes that are not UTF-8 give the default name.
        EXPECT_EQ(p.PlayerName, eng::IsValidUtf8(g.value) ? g.value : "Apprentice");
        // Text that is not UTF-8 is refused by the store (one line); the reader then finds no record, which only
        // the endless list, expected on an existing game, reports too. Other garbage is the readers' to report.
        const bool utf8 = eng::IsValidUtf8(g.value);
        for (const char* key : kRecordVariables) {
            const std::string quoted = std::string("\"") + key + "\"";
            // For text that is not UTF-8, Inventory expects 1 + 0 = 1 line and DungeonsUnlocked 1
            // + 1 = 2. For valid UTF-8 each of the three keys expects 0 + 1 = 1.
            size_t expected = (utf8 ? 0 : 1) + (utf8 || std::string(key) == "DungeonsUnlocked" ? 1 : 0);
            EXPECT_EQ(log.CountContaining(quoted), expected) << key;
        }
        EXPECT_EQ(log.CountContaining("\"PlayerName\""), utf8 ? 0u : 1u);
    }
}

TEST(BadStoredValuesTest, GarbageArrivingFromTheCloudLeavesTheRunningGameAsItWas) {
    for (const Garbage& g : Garbages()) {
        SCOPED_TRACE(g.what);
        TempDir dir;
        const std::string cloud = dir.Sub("cloud.db");
        GameRun game(dir.Sub("data"), cloud);
        game.Settle();
        ASSERT_TRUE(game.service->IsSignedIn());
        Progress before = MakeProgress(game);

        // The stamp lies 60'000 ms ahead of the game's clock, so the spoiled rows are newer than
        // what this run has stored.
        Spoil(cloud, g.value, game.clockMs + 60'000);
        LogCapture log;
        game.service->Load();
        game.Frames(5);
        EXPECT_EQ(game.inventory().InventorySave, before.inventory);
        EXPECT_EQ(game.spells().spellSave, before.spells);
        EXPECT_EQ(*game.profile().EndlessModeUnlocks, before.endless);
        EXPECT_EQ(game.profile().CrystalCount, before.crystals);
        // Unlike at a start, a refused name leaves the current "Mira" in place and does not fall
        // back to the default.
        EXPECT_EQ(game.profile().PlayerName, eng::IsValidUtf8(g.value) ? g.value : "Mira");
        for (const char* key : kRecordVariables)
            EXPECT_GE(log.CountContaining(std::string("\"") + key + "\""), 1u) << key;
    }
}

// The store keeps the player's records but not the flag that says a game was begun: the start must load them,
// not begin a new game over them.
TEST(BadStoredValuesTest, AMissingOrFalseGameFlagNextToStoredProgressLoadsTheExistingGame) {
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        {"the flag's row deleted", "DELETE FROM variables WHERE key = 'GameInitialized';"},
        {"the flag stored false, newer",
         "UPDATE variables SET value = 0, stamp_ms = stamp_ms + 1000 "
         "WHERE key = 'GameInitialized';"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string data = dir.Sub("data");
        SpellSave spells;
        InventorySave inventory;
        {
            GameRun game(data);
            game.Settle();
            game.profile().UpdatePlayerName("Mira");
            const std::shared_ptr<Spell> first = game.spells().spellInventory.UnlockedSpells.at(0);
            game.spells().UnlockSpell(first);
            // Unlocking the same spell again raises its saved level to 2, so the reload has a
            // level to preserve and not just an entry.
            game.spells().UnlockSpell(first);
            game.inventory().AddKnownPotion("Healing Draught");
            game.Frames(2);
            spells = game.spells().spellSave;
            inventory = game.inventory().InventorySave;
            ASSERT_EQ(spells.spells.at(0).level, 2);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(svc::DataFilePath(data, svc::CloudSaveService::kStoreFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        {
            LogCapture log;
            GameRun game(data);
            game.Settle();
            EXPECT_EQ(game.spells().spellSave, spells);
            EXPECT_EQ(game.inventory().InventorySave, inventory);
            EXPECT_EQ(game.profile().PlayerName, "Mira");
            EXPECT_TRUE(game.profile().IsInitialized);
            EXPECT_TRUE(CloudVariables::GameInitialized());
            // The start reports once that the flag disagreed with the stored progress.
            EXPECT_EQ(log.CountContaining("\"GameInitialized\""), 1u);
        }
        LogCapture log;
        // A third run on the same folder shows that the repaired flag was written to the store and
        // not just held in memory, since nothing is reported this time.
        GameRun again(data);
        again.Settle();
        EXPECT_EQ(again.spells().spellSave, spells);
        EXPECT_EQ(log.CountContaining("\"GameInitialized\""), 0u) << "the flag was set again";
    }
}

TEST(BadStoredValuesTest, AFalseGameFlagArrivingFromTheCloudKeepsTheRunningGame) {
    TempDir dir;
    const std::string cloud = dir.Sub("cloud.db");
    GameRun game(dir.Sub("data"), cloud);
    game.Settle();
    ASSERT_TRUE(game.service->IsSignedIn());
    game.spells().UnlockSpell(game.spells().spellInventory.UnlockedSpells.at(0));
    game.Frames(2);
    const SpellSave spells = game.spells().spellSave;
    const InventorySave inventory = game.inventory().InventorySave;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(cloud.c_str(), &db), SQLITE_OK);
    // Just the flag's row changes; the other cloud rows keep their stamps, so the false flag is
    // the sole news that Load brings.
    const std::string sql = "UPDATE variables SET value = 0, stamp_ms = " + std::to_string(game.clockMs + 60'000) +
                            " WHERE key = 'GameInitialized';";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    game.service->Load();
    game.Frames(5);
    EXPECT_EQ(game.spells().spellSave, spells);
    EXPECT_EQ(game.inventory().InventorySave, inventory);
    EXPECT_TRUE(CloudVariables::GameInitialized());
}

}  // namespace
