/*
 * Tests SaveLoadManager against a data folder inside a temporary directory, through its local save
 * file and through the cloud variables. The fixture makes the service and the catalogue before the
 * managers; a test then sets the manager's public fields, saves, changes them and loads to see
 * what comes back. A counter bound to OnLoadDelegate tells a load that was carried out from one
 * that was turned down. One test also decodes the written file itself, so that what the file holds
 * and what a load applies are checked apart.
 */
#include <filesystem>
#include <fstream>

#include "game/catalogue/StoredForms.h"
#include "game/progress/SaveFileFormat.h"
#include "game/progress/SaveLoadManager.h"
#include "services/LocalFiles.h"
#include "tests/game/progress/ProgressFixture.h"

using progresstest::ProgressTest;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

struct LoadCounter {
    int loads = 0;
    void OnLoad() { ++loads; }
};

class SaveLoadManagerTest : public ProgressTest {
protected:
    void SetUp() override {
        // ProgressTest::SetUp() is not called here: the service gets the data folder under dir,
        // and the catalogue and managers are then made by hand in that order.
        MakeService(dir.Sub("data"));
        MakeCatalogue();
        inventory = &Manager<InventoryManager>("InventoryManager");
        spells = &Manager<SpellManager>("SpellManager");
        manager = &Manager<SaveLoadManager>("SaveLoadManager");
        manager->OnLoadDelegate.push_back(LoadDelegate::Bind<&LoadCounter::OnLoad>(&counter));
    }
    std::string WriteFile(const std::string& bytes) {
        // No save may have been made yet, and an ofstream does not create missing folders.
        std::filesystem::create_directories(dir.Sub("data"));
        // Binary mode keeps the \r\n bytes of the cases as they are. The stream is a temporary, so
        // it is closed at the end of this statement and the bytes are in the file before LoadGame
        // reads it.
        std::ofstream(manager->SaveFilePath(), std::ios::binary) << bytes;
        return manager->SaveFilePath();
    }
    TempDir dir;
    InventoryManager* inventory = nullptr;
    SpellManager* spells = nullptr;
    SaveLoadManager* manager = nullptr;
    LoadCounter counter;
};

TEST_F(SaveLoadManagerTest, BothRequestsInOneFrameSaveFirstThenLoadTheFileJustWritten) {
    EXPECT_EQ(manager->SaveFilePath(), dir.Sub("data") + "/gamesave.save");
    manager->PlayerName = "Ayla";
    manager->PlayerLevel = 4;
    manager->Save = true;
    // Both requests are raised before the frame runs, so the manager alone decides their order.
    manager->Load = true;
    LogCapture log;
    Frame();
    EXPECT_FALSE(manager->Save);
    EXPECT_FALSE(manager->Load);
    EXPECT_TRUE(svc::FileExists(manager->SaveFilePath()));
    // This is what proves the order: the folder starts without a save, so a load served first
    // would have logged this line.
    EXPECT_EQ(log.CountContaining("No Game Saved"), 0u);
    EXPECT_EQ(counter.loads, 1);
    EXPECT_EQ(manager->PlayerName, "Ayla");
}

TEST_F(SaveLoadManagerTest, ALocalLoadChangesTheNameAndLevelOnly) {
    inventory->AddItemToInventory(ItemNamed("Moss"), 2);
    // The potion added next takes its GUID from the world's random numbers, which makes it 11 in
    // the decoded file below.
    world.random.ForceInt(11);
    inventory->AddItemToInventory(PotionNamed("Healing"), 4);
    spells->UnlockSpell(SpellNamed("Splash"));
    manager->PlayerName = "Ayla";
    manager->PlayerLevel = 4;
    manager->SaveGame();

    // The file names catalogue records and keeps each potion's own values.
    std::optional<std::string> bytes = svc::ReadWholeFile(manager->SaveFilePath());
    ASSERT_TRUE(bytes);
    std::string error;
    // Decoding looks the records up in the catalogue, so the pointers it yields equal the ones the
    // inventory and the spell manager hold.
    std::optional<Save> record = savefile::Decode(*bytes, catalogue, &error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->inventorySave.IngredientInventory, inventory->InventoryData.IngredientInventory);
    ASSERT_EQ(record->inventorySave.PotionInventory.size(), 1u);
    EXPECT_EQ(record->inventorySave.PotionInventory[0]->GUID, 11);
    EXPECT_EQ(record->inventorySave.PotionInventory[0]->level, 4);
    EXPECT_EQ(record->spellSave.UnlockedSpells, spells->spellInventory.UnlockedSpells);

    manager->PlayerName = "Bran";
    manager->PlayerLevel = 1;
    // Added after the save, the owl makes the live inventory differ from the file's. A load that
    // applied the file's inventory would drop it and fail the comparison with held.
    inventory->AddItemToInventory(ItemNamed("Owl"));
    const InventorySave held = inventory->InventorySave;
    manager->LoadGame();
    EXPECT_EQ(manager->PlayerName, "Ayla");
    EXPECT_EQ(manager->PlayerLevel, 4);
    EXPECT_EQ(inventory->InventorySave, held) << "the file's inventory is not applied";
    EXPECT_EQ(counter.loads, 1);
}

TEST_F(SaveLoadManagerTest, AMissingOrForeignFileChangesNothing) {
    LogCapture log;
    manager->LoadGame();
    EXPECT_EQ(log.CountContaining("No Game Saved"), 1u);

    manager->PlayerName = "Ayla";
    manager->SaveGame();
    const std::string good = *svc::ReadWholeFile(manager->SaveFilePath());
    std::string newer = good;
    // The searched text is 11 characters long and is swapped for one of the same length, so the
    // file stays well formed and its version is the one thing left to refuse.
    newer.replace(newer.find("\"version\":1"), 11, "\"version\":2");
    std::string extra = good;
    // Replaces just the opening quote of the key, giving "Cheat":1,"PlayerLevel", which is still
    // valid JSON with one key too many.
    extra.replace(extra.find("\"PlayerLevel\""), 1, "\"Cheat\":1,\"");
    std::string deep = good;
    // The 200000 brackets are balanced, so the text is refused for its depth and not for its
    // syntax.
    deep.replace(deep.find("\"version\":1"), 11, "\"version\":" + std::string(200000, '[') + std::string(200000, ']'));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Each reason is a piece of the log line expected for that case. The level was not set in this
    // test and the last case relies on the file holding 1 for it; otherwise find would give npos
    // and replace would throw. The random bytes state their length, 10, because a zero byte among
    // them would end a plain literal early.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "not JSON"},
        {"empty", "", "not JSON"},
        {"not ours", "{\"hello\":1}", "not a save file"},
        {"random bytes", std::string("\x89PNG\r\n\x1a\n\x00\x01", 10), "not JSON"},
        {"a newer version", newer, "version 2"},
        {"an unknown key", extra, "unknown key"},
        {"a version nested past the bound", deep, "nested deeper than"},
        {"a level of the wrong kind",
         std::string(good).replace(good.find("\"PlayerLevel\":1"), 15, "\"PlayerLevel\":\"1\""), "PlayerLevel"},
    };
    // Both values differ from the file's "Ayla" and 1, so a load that stopped halfway after
    // applying one of them would show.
    manager->PlayerName = "Bran";
    manager->PlayerLevel = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.bytes);
        LogCapture caseLog;
        manager->LoadGame();
        EXPECT_EQ(manager->PlayerName, "Bran");
        EXPECT_EQ(manager->PlayerLevel, 3);
        // One refusal gives exactly one line. The check is an ASSERT because the next line reads
        // lines[0].
        ASSERT_EQ(caseLog.lines.size(), 1u);
        EXPECT_NE(caseLog.lines[0].find(c.reason), std::string::npos) << caseLog.lines[0];
    }
    EXPECT_EQ(counter.loads, 0);
}

TEST_F(SaveLoadManagerTest, CloudModeWritesTheInventoryInTheFormTheInventoryReadsBack) {
    manager->LocalSave = false;
    manager->PlayerName = "Ayla";
    manager->AreasUnlocked = 3;
    manager->GameCurrency = 40;
    manager->CrystalCurrency = 75;
    // The manager's own InventorySave is what cloud mode writes, not the live inventory. Moss is
    // listed twice on purpose, to be folded into a single entry with a count.
    manager->InventorySave.IngredientInventory = {ItemNamed("Moss"), ItemNamed("Ember Root"), ItemNamed("Moss")};
    manager->InventorySave.FamiliarInventory = {ItemNamed("Owl")};
    manager->SaveGame();
    EXPECT_TRUE(service->SavePending());
    EXPECT_EQ(CloudVariables::PlayerName(), "Ayla");
    EXPECT_EQ(CloudVariables::AreasUnlocked(), 3);
    EXPECT_EQ(CloudVariables::GameCurrency(), 40);
    EXPECT_EQ(CloudVariables::CrystalCurrency(), 75);

    manager->LoadGame();  // cloud mode: the inventory and spells reload from the variables
    // Equal items become one entry at the place of the first: Moss, Ember Root, Moss comes back as
    // Moss 2, Ember Root 1.
    EXPECT_EQ(inventory->InventorySave.IngredientInventory, (std::vector<ItemSave>{{"Moss", 2}, {"Ember Root", 1}}));
    EXPECT_EQ(inventory->InventoryData.FamiliarInventory,
              std::vector<std::shared_ptr<InventoryItem>>{ItemNamed("Owl")});
}

TEST_F(SaveLoadManagerTest, AddItemGivesACopyOfARandomListEntryAndClearItemEmptiesOnlyItsOwnList) {
    manager->ItemList.Items = {catalogue->AllItems[0], catalogue->AllItems[4]};
    // Forces the pick to index 1 of the two-entry list, which is catalogue item 4, the Owl. Being
    // a familiar, it lands in the familiar list.
    world.random.ForceInt(1);
    manager->AddItem();
    ASSERT_EQ(inventory->InventoryData.FamiliarInventory.size(), 1u);
    EXPECT_EQ(inventory->InventoryData.FamiliarInventory[0]->ItemName, "Owl");
    EXPECT_NE(inventory->InventoryData.FamiliarInventory[0], ItemNamed("Owl")) << "a copy, not the catalogue's";

    inventory->AddItemToInventory(ItemNamed("Moss"));
    manager->InventorySave.IngredientInventory = {ItemNamed("Moss")};
    // Moss is now in both the manager's list and the live inventory, so the checks below can tell
    // which of the two was emptied.
    manager->ClearItem();
    EXPECT_TRUE(manager->InventorySave.IngredientInventory.empty());
    EXPECT_EQ(inventory->InventoryData.IngredientInventory.size(), 1u);
}

}  // namespace
