/*
 * Damages a saved game in its SQLite store, or in the cloud database it syncs with, and checks
 * what the game makes of it. In the restart cases a GameRun builds progress and is closed, the
 * store file is edited, and another GameRun on the same folder is compared with copies taken
 * earlier. In the cloud cases the game keeps running and calls Load after the cloud file was
 * edited. The inner scopes matter: they end the game that wrote a folder before its file is
 * touched. The restart cases finish with one more start, which shows that the repair itself was
 * stored.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "engine/Base64.h"
#include "engine/Utf8.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/StoredForms.h"
#include "game/progress/CloudVariables.h"
#include "services/DataFolder.h"
#include "tests/game/progress/GameHarness.h"
#include "tests/services/TestSupport.h"

using progresstest::GameRun;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// The variables Spoil overwrites. Crystals, stages and the game flag are not among them, so a
// start on garbage can still tell that a game exists.
const char* const kTextVariables[] = {"PlayerName", "Inventory", "PreparedSpellBook", "UnlockedSpells",
                                      "DungeonsUnlocked"};
// The variables that must decode into a record. PlayerName is absent because it is plain text,
// which has no form to break beyond its UTF-8.
const char* const kRecordVariables[] = {"Inventory", "UnlockedSpells", "DungeonsUnlocked"};

struct Garbage {
    const char* what;
    std::string value;
};

// Builds values that fail at different layers: the Base64, the JSON syntax, the UTF-8 inside the
// JSON, and the types of its fields. Those made with Base64Encode are plain ASCII on the outside,
// so they are still acceptable as a player name; the tests allow for that.
std::vector<Garbage> Garbages() {
    // The standard fixes the output of mt19937 for a given seed, so a failing run repeats with the
    // same bytes.
    std::mt19937 rng(7);
    std::string bytes(48, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    const std::string valid = EncodeInventorySave(InventorySave{});
    // The bytes ED A0 80 would encode a surrogate, which UTF-8 forbids. The last entry is
    // well-formed JSON whose fields have the wrong types, so it gets past the parser and has to be
    // caught when the record is read.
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
    // The upsert also covers a variable that has no row yet. On an existing row it replaces value,
    // stamp and device and keeps the declared type.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO variables(key, type, value, stamp_ms, device) VALUES(?1, 'text', ?2, ?3, "
                                 "'spoiler') ON CONFLICT(key) DO UPDATE SET value=excluded.value, "
                                 "stamp_ms=excluded.stamp_ms, device=excluded.device;",
                                 -1, &st, nullptr),
              SQLITE_OK);
    for (const char* key : kTextVariables) {
        sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
        // The length is passed explicitly because the random bytes may contain a zero, where a
        // length of -1 would end the text early.
        sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, stampMs);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        // A stepped statement must be reset before it can be bound again for the next key.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Copies of the game's state, held by value so that they outlive the GameRun they were taken from.
struct Progress {
    InventorySave inventory;
    SpellSave spells;
    EndlessModeUnlock endless;
    int crystals = 0;
    int stages = 0;
};

// Changes the inventory, the endless unlocks, the name and two counters, so that a game begun
// afresh could not pass for this one. The frames run before the copies are taken, because a
// requested save is written at a frame's end.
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

// The copies of the store the game kept aside in `data`.
std::vector<std::string> DamagedCopies(const std::string& data) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // SQLite keeps side files next to a database under these endings. Without the exclusion
        // one kept copy could be counted two or three times.
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.find(".damaged-") != std::string::npos && !companion) out.push_back(entry.path().string());
    }
    return out;
}

// Reads one variable straight from a store file, bypassing the game. The result is empty when the
// file does not open or the key has no row. Opening read-only keeps a missing file from being
// created by the look.
std::string StoredText(const std::string& dbPath, const std::string& key) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The cast hands back the stored bytes unchanged, whether the row holds text or a blob and
        // whether or not they are UTF-8.
        sqlite3_prepare_v2(db, "SELECT CAST(value AS BLOB) FROM variables WHERE key = ?1;", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                       static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        sqlite3_finalize(st);
    }
    // SQLite usually hands out a handle even when opening fails, so the close stands outside the
    // success branch; closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

// Garbage in every record is the player's save damaged: it is kept aside as it was before anything is written
// over it, the player is told what did not read, and the existing game goes on with what still reads.
TEST(BadStoredValuesTest, AStartOnGarbageKeepsTheSaveAsItWasTellsThePlayerAndTakesTheExistingGame) {
    for (const Garbage& g : Garbages()) {
        SCOPED_TRACE(g.what);
        TempDir dir;
        const std::string data = dir.Sub("data");
        const std::string store = svc::DataFilePath(data, svc::CloudSaveService::kStoreFileName);
        // Declared outside the block so that the figures survive the first game, which must be
        // closed before Spoil edits its file.
        Progress before;
        {
            GameRun game(data);
            game.Settle();
            before = MakeProgress(game);
        }
        Spoil(store, g.value, 1);
        {
            GameRun game(data);
            game.Settle();
            PlayerDataManager& p = game.profile();
            EXPECT_TRUE(p.IsInitialized);
            EXPECT_TRUE(CloudVariables::GameInitialized()) << "still the existing game";
            // The counters were not spoilt, so they must come back unchanged although the records
            // beside them are unreadable.
            EXPECT_EQ(p.CrystalCount, before.crystals);
            EXPECT_EQ(p.UnlockedStages, before.stages);
            EXPECT_TRUE(game.inventory().InventorySave.PotionInventory.empty()) << "nothing granted again";
            EXPECT_TRUE(game.spells().spellSave.spells.empty());
            // An unreadable endless record falls back to one locked entry per dungeon set, so the
            // unlock made in MakeProgress is not carried over.
            EXPECT_EQ(p.EndlessModeUnlocks->UnlockedStages,
                      std::vector<bool>(static_cast<size_t>(p.DungeonSetCount), false));
            // Text that is not UTF-8 has its bad bytes marked, one for one; the rest of it is the player's.
            if (eng::IsValidUtf8(g.value)) {
                EXPECT_EQ(p.PlayerName, g.value);
            } else {
                EXPECT_TRUE(eng::IsValidUtf8(p.PlayerName));
                EXPECT_EQ(p.PlayerName.size(), g.value.size());
            }
            const std::string notice = game.service->notice();
            for (const char* record :
                 {"saved inventory does not read", "saved spells do not read", "saved endless unlocks do not read"})
                EXPECT_NE(notice.find(record), std::string::npos) << record << ": " << notice;
            EXPECT_EQ(notice.find('\n'), std::string::npos);
            std::vector<std::string> copies = DamagedCopies(data);
            // Several records are bad, yet one copy of the whole store serves them, and the notice
            // must give that copy's file name.
            ASSERT_EQ(copies.size(), 1u) << notice;
            EXPECT_NE(notice.find(std::filesystem::path(copies[0]).filename().string()), std::string::npos) << notice;
            // Finding the garbage byte for byte shows that the copy was made before the salvaged
            // records were written.
            for (const char* key : kRecordVariables) EXPECT_EQ(StoredText(copies[0], key), g.value) << key;
        }
        // What was salvaged was stored: the next start finds nothing wrong and the same game.
        GameRun again(data);
        again.Settle();
        EXPECT_EQ(again.service->notice(), "");
        EXPECT_EQ(again.profile().CrystalCount, before.crystals);
        // A start that finds nothing wrong must not put a further copy aside.
        EXPECT_EQ(DamagedCopies(data).size(), 1u);
    }
}

// Unlike a start on garbage, a running game has good records in memory. Unreadable ones from the
// cloud must be refused, reported in the log and replaced in the local store by those in play.
TEST(BadStoredValuesTest, GarbageArrivingFromTheCloudLeavesTheRunningGameAsItWas) {
    for (const Garbage& g : Garbages()) {
        SCOPED_TRACE(g.what);
        TempDir dir;
        const std::string cloud = dir.Sub("cloud.db");
        GameRun game(dir.Sub("data"), cloud);
        game.Settle();
        ASSERT_TRUE(game.service->IsSignedIn());
        Progress before = MakeProgress(game);

        // The stamp lies a minute ahead of the game's clock, so the spoilt rows count as newer
        // than what the game has stored and are not passed over as stale.
        Spoil(cloud, g.value, game.clockMs + 60'000);
        LogCapture log;
        game.service->Load();
        game.Frames(5);
        EXPECT_EQ(game.inventory().InventorySave, before.inventory);
        EXPECT_EQ(game.spells().spellSave, before.spells);
        EXPECT_EQ(*game.profile().EndlessModeUnlocks, before.endless);
        EXPECT_EQ(game.profile().CrystalCount, before.crystals);
        // A name has nothing to decode, so newer text that is valid UTF-8 simply becomes the name.
        // Bytes that are not UTF-8 are refused here and "Mira" stays, whereas a start keeps such
        // text with its bad bytes marked.
        EXPECT_EQ(game.profile().PlayerName, eng::IsValidUtf8(g.value) ? g.value : "Mira");
        for (const char* key : kRecordVariables)
            EXPECT_GE(log.CountContaining(std::string("\"") + key + "\""), 1u) << key;
        // The records in play are stored again, so the next start on this device does not meet the garbage.
        const std::string store = svc::DataFilePath(dir.Sub("data"), svc::CloudSaveService::kStoreFileName);
        EXPECT_EQ(DecodeInventorySave(StoredText(store, "Inventory")), before.inventory);
        EXPECT_EQ(DecodeSpellSave(StoredText(store, "UnlockedSpells")), before.spells);
        EXPECT_EQ(DecodeEndlessModeUnlock(StoredText(store, "DungeonsUnlocked")), before.endless);
    }
}

// The store keeps the player's records but not the flag that says a game was begun: the start must load them,
// not begin a new game over them.
TEST(BadStoredValuesTest, AMissingOrFalseGameFlagNextToStoredProgressLoadsTheExistingGame) {
    struct Case {
        const char* what;
        const char* sql;
    };
    // In the second case the stamp is raised as well, so the stored false is a later value than
    // the true it replaces, as a sync could bring it.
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
            // Unlocking the same spell twice brings it to level 2, as the assertion below
            // confirms, so losing the progress would show in the level as well as in the list.
            const std::shared_ptr<Spell> first = game.spells().spellInventory.UnlockedSpells.at(0);
            game.spells().UnlockSpell(first);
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
            // The capture starts before the game is built, so messages given during the start are
            // counted too.
            LogCapture log;
            GameRun game(data);
            game.Settle();
            EXPECT_EQ(game.spells().spellSave, spells);
            EXPECT_EQ(game.inventory().InventorySave, inventory);
            EXPECT_EQ(game.profile().PlayerName, "Mira");
            EXPECT_TRUE(game.profile().IsInitialized);
            EXPECT_TRUE(CloudVariables::GameInitialized());
            EXPECT_EQ(log.CountContaining("\"GameInitialized\""), 1u);
        }
        LogCapture log;
        GameRun again(data);
        again.Settle();
        EXPECT_EQ(again.spells().spellSave, spells);
        EXPECT_EQ(log.CountContaining("\"GameInitialized\""), 0u) << "the flag was set again";
    }
}

// The cloud brings a newer false for the game flag while the records stay good. Taken at its word
// it would mean that no game was begun, so the running game must keep both its progress and a true
// flag.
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

namespace {

// Binary mode keeps line-end translation away from the database bytes. A file that does not open
// gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on.
void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Sql(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    // The error text belongs to the open connection, so it is read before the close.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Counts entries, not the amounts they hold: twelve Moonpetal in one stack are one entry.
size_t Entries(const InventorySave& s) {
    return s.IngredientInventory.size() + s.PotionInventory.size() + s.SpellShardInventory.size() +
           s.FamiliarInventory.size() + s.KnownPotions.size();
}

}  // namespace

// The player's inventory record spoilt in the ways a disk or a sync leaves it; then the player buys a few fillers
// and comes back. Nothing but the spoilt entries may be lost: the fillers join what was held.
TEST(BadStoredValuesTest, ASpoiltInventoryRecordKeepsWhatStillReadsThroughTheNextSaveAndRestart) {
    struct Case {
        const char* what;
        std::function<void(const std::string& store, const std::string& value)> spoil;
        size_t mayLose;  // entries the spoilt bytes may take with them
    };
    // Edits the raw database file, past SQLite, with no game holding it open. `to` is captured by
    // value because the returned function outlives this call.
    const auto onDisk = [](char to) {
        return [to](const std::string& store, const std::string& value) {
            std::string bytes = FileBytes(store);
            const size_t at = bytes.find(value);
            ASSERT_NE(at, std::string::npos) << "the record is not on disk as it is stored";
            // One byte is replaced in the middle of the text, so lengths and offsets in the file
            // stay as they were. A Base64 character carries six bits and so touches one or two
            // bytes of the JSON, which is why few entries may be lost.
            bytes[at + value.size() / 2] = to;
            WriteFileBytes(store, bytes);
        };
    };
    // Decodes the record, changes its JSON and encodes it again, so the Base64 stays valid and the
    // damage lies in the JSON alone. The Base64 alphabet has no quote character, so the result
    // fits into the SQL literal as it is.
    const auto reencoded = [](const std::function<std::string(std::string)>& change) {
        return [change](const std::string& store, const std::string& value) {
            const std::string json = change(*eng::Base64Decode(value));
            Sql(store, "UPDATE variables SET value = '" + eng::Base64Encode(json) + "' WHERE key = 'Inventory';");
        };
    };
    // A blob holds the same bytes as the text did, so that case may lose nothing. The cut ends the
    // JSON just before the second "GUID" and takes what follows with it, hence the allowance of
    // 10. C3 begins a two-byte UTF-8 sequence, and the ASCII character after it cannot complete
    // one.
    const Case cases[] = {
        {"a byte on disk turned into a character outside Base64", onDisk('!'), 2},
        {"a byte on disk that makes the text not UTF-8", onDisk('\xc3'), 2},
        {"the text stored as bytes",
         [](const std::string& store, const std::string&) {
             Sql(store, "UPDATE variables SET value = CAST(value AS BLOB) WHERE key = 'Inventory';");
         },
         0},
        {"the JSON cut in the middle of the potions",
         reencoded([](std::string json) { return json.substr(0, json.find("\"GUID\"", json.find("\"GUID\"") + 1)); }),
         10},
        {"a count that is text",
         reencoded([](std::string json) { return json.replace(json.find("\"count\":9"), 9, "\"count\":\"9\""); }), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string data = dir.Sub("data");
        const std::string store = svc::DataFilePath(data, svc::CloudSaveService::kStoreFileName);
        InventorySave held;
        {
            GameRun game(data);
            game.Settle();
            const DataManager& catalogue = *DataManager::Instance();
            // The amount falls by one per name, 12 for Moonpetal down to 8 for Frost Lichen.
            // Emberroot gets 9, the count that the last case looks for in the JSON.
            int count = 12;
            for (const char* name : {"Moonpetal", "Glowcap", "Thornberry", "Emberroot", "Frost Lichen"})
                game.inventory().AddItemToInventory(catalogue.GetItem(name), count--);
            game.inventory().AddItemToInventory(catalogue.GetItem("Fireball Shard"), 4);
            for (int i = 0; i < 3; ++i) game.inventory().AddItemToInventory(catalogue.GetPotion("Healing Draught"), 0);
            game.inventory().AddKnownPotion("Healing Draught");
            game.Frames(2);
            held = game.inventory().InventorySave;
        }
        // The calls above add at most 10 entries: 5 ingredients, 1 shard, 3 potions and 1 known
        // potion. The rest come from the new game itself. Twelve also keeps the unsigned bound
        // further down from wrapping: 12 + 1 - 10 is 3.
        ASSERT_GE(Entries(held), 12u);
        c.spoil(store, StoredText(store, "Inventory"));

        {
            GameRun game(data);
            game.Settle();
            const std::string notice = game.service->notice();
            // Which wording appears depends on where reading failed, so the notice may speak of
            // the saved inventory or name the variable.
            EXPECT_TRUE(notice.find("saved inventory") != std::string::npos ||
                        notice.find("\"Inventory\"") != std::string::npos)
                << notice;
            EXPECT_EQ(DamagedCopies(data).size(), 1u) << notice;
            // The fillers a purchase brings, stored at once as every change is.
            game.inventory().AddItemToInventory(DataManager::Instance()->GetItem("Pond Water"), 4);
            game.Frames(2);
        }
        GameRun again(data);
        again.Settle();
        EXPECT_EQ(again.service->notice(), "");
        const InventorySave& now = again.inventory().InventorySave;
        // The added 1 is the Pond Water entry. With 12 entries held and 2 that may be lost, at
        // least 11 must remain.
        EXPECT_GE(Entries(now), Entries(held) + 1 - c.mayLose) << EncodeInventorySave(now);
        for (const ItemSave& item : now.IngredientInventory) {
            if (item.ID == "Pond Water") {
                EXPECT_EQ(item.count, 4);
                continue;
            }
            // The whole entry is compared, so one that survives with a changed count fails just as
            // an invented one would. An entry that is gone is left to the bound above.
            auto was = std::find(held.IngredientInventory.begin(), held.IngredientInventory.end(), item);
            EXPECT_NE(was, held.IngredientInventory.end()) << item.ID << " " << item.count;
        }
    }
}
