/*
 * Checks the program's save commands on real folders: listing and restoring backups, refusing
 * while the save is in use, and writing and reading the developer file. A test first makes a save,
 * either by writing the store directly or by a short simulated game, then runs the command as a
 * separate process. The result is judged by exit code, by messages and by the save as it reads
 * afterwards. Exit code 1 stands for a request that could not be met and 2 for wrong arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Json.h"
#include "game/catalogue/StoredForms.h"
#include "services/CloudSaveService.h"
#include "services/SaveFolderLock.h"
#include "services/SqliteStore.h"
#include "tests/app/RunProcess.h"
#include "tests/app/SavedState.h"

using testing_app::RunRunes;
using testing_app::Slurp;
using testing_app::SaveOf;

namespace {

// The count of one ingredient is what tells the inventories apart later: 7 marks the device's and
// 2 the cloud's.
std::string StoredInventory(int moonpetals) {
    InventorySave save;
    save.IngredientInventory = {{"Moonpetal", moonpetals}};
    return EncodeInventorySave(save);
}

// A store as the game wrote it before it kept what devices last held alike: its inventory cannot be joined.
void WriteStore(const std::string& path, const std::string& inventory, int64_t stampMs, const std::string& device) {
    std::string error;
    auto store = svc::SqliteStore::Open(path, true, &error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->Merge({{{"Inventory", "text", inventory, {stampMs, device}},
                               {"GameInitialized", "bool", int64_t{1}, {stampMs, device}}},
                              {}},
                             &error))
        << error;
}

// A device whose old save meets a cloud written later elsewhere: the cloud's inventory wins, the device's is kept
// as a backup, listed by `save backups` and brought back by `save restore`, which keeps what it replaces.
TEST(SaveCommand, ABackupIsListedAndRestoredAndTheValueItReplacesIsKept) {
    const std::string dir = testing_app::TempDir();
    const std::string device = dir + "/device", cloud = dir + "/cloud.db";
    // The device's stamp is the lower of the two, so the cloud's value is the later one and wins
    // the merge. Swapping the stamps would turn the outcome round.
    WriteStore(device + "/" + svc::CloudSaveService::kStoreFileName, StoredInventory(7), 1'600'000'000'000, "old");
    WriteStore(cloud, StoredInventory(2), 1'650'000'000'000, "tablet");
    auto sync = RunRunes({"sim", "--data-dir", device, "--cloud", cloud, "--frames", "200"});
    ASSERT_EQ(sync.exitCode, 0) << sync.err;
    EXPECT_NE(sync.out.find("is kept as backup Inventory-"), std::string::npos) << sync.out;
    // The cloud's count has replaced the 7 in the device's save.
    EXPECT_EQ(SaveOf(device)["Inventory"]["IngredientInventory"][0]["count"], 2);

    auto listed = RunRunes({"save", "backups", "--data-dir", device, "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    auto backups = eng::JsonParse(listed.out);
    // Has to be fatal, since the first entry is read right below.
    ASSERT_TRUE(backups && backups->size() == 1) << listed.out;
    const std::string name = (*backups)[0]["name"];
    EXPECT_EQ((*backups)[0]["key"], "Inventory");
    EXPECT_EQ((*backups)[0]["value"]["IngredientInventory"][0]["count"], 7) << "shown decoded";
    auto text = RunRunes({"save", "backups", "--data-dir", device});
    // The plain listing puts the backup's name first, then the key it belongs to, with two spaces
    // after each.
    EXPECT_NE(text.out.find(name + "  Inventory  "), std::string::npos) << text.out;

    auto restored = RunRunes({"save", "restore", name, "--data-dir", device});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(SaveOf(device)["Inventory"]["IngredientInventory"][0]["count"], 7);
    // The restore leaves the old backup in place and adds one for the value it replaced: entry 0
    // still holds 7 and entry 1 now holds 2.
    auto after = eng::JsonParse(RunRunes({"save", "backups", "--data-dir", device, "--json"}).out);
    ASSERT_TRUE(after && after->size() == 2);
    EXPECT_EQ((*after)[1]["value"]["IngredientInventory"][0]["count"], 2);
    // The restore's own output names the new backup, so the user can find the way back.
    EXPECT_NE(restored.out.find((*after)[1]["name"].get<std::string>()), std::string::npos) << restored.out;
}

// The table runs on an empty folder, where there is no save at all. The later checks use the same
// folder once a game has made a save, where only the backups are absent.
TEST(SaveCommand, BackupsAndRestoreRefuseWhatIsNotThere) {
    const std::string dir = testing_app::TempDir();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string mention;
    } cases[] = {
        {{"save", "backups", "--data-dir", dir}, 1, "no save in"},
        {{"save", "restore", "Inventory-20240101-000000", "--data-dir", dir}, 1, "no save in"},
        {{"save", "restore", "--data-dir", dir}, 2, "name one backup"},
        {{"save", "file", "--data-dir", dir}, 2, "write or read"},
        {{"save", "file", "read", "--data-dir", dir}, 1, "No Game Saved"},
    };
    for (const Case& c : cases) {
        auto r = RunRunes(c.args);
        // args[1] is the subcommand, which tells the cases apart in a failure message.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1] << " " << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    }
    // Must come after the table, because its cases rely on the folder having no save.
    ASSERT_EQ(RunRunes({"sim", "--data-dir", dir, "--frames", "200"}).exitCode, 0);
    auto none = RunRunes({"save", "backups", "--data-dir", dir});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_NE(none.out.find("no backups"), std::string::npos) << none.out;
    auto unknown = RunRunes({"save", "restore", "Inventory-20240101-000000", "--data-dir", dir});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("no backup named"), std::string::npos) << unknown.err;
}

// A restore writes the save, so it waits its turn like a game: refused while another holds the folder.
TEST(SaveCommand, ARestoreIsRefusedWhileAGamePlaysOnTheSave) {
    const std::string dir = testing_app::TempDir();
    // The save has to exist first, otherwise the restore would fail for want of a save and never
    // show the lock's message.
    ASSERT_EQ(RunRunes({"sim", "--data-dir", dir, "--frames", "200"}).exitCode, 0);
    // Held by the test's own process until the end of the test, while the restore runs in another
    // one. The name given here is what the refusal quotes.
    svc::SaveFolderLock game(dir, "runes play");
    ASSERT_EQ(game.state(), svc::SaveFolderLock::State::Held) << game.problem();
    // No such backup exists, yet the error speaks of the lock, so the folder is claimed before the
    // name is looked up.
    auto refused = RunRunes({"save", "restore", "Inventory-20240101-000000", "--data-dir", dir});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("in use by runes play"), std::string::npos) << refused.err;
}

// The developer save file is written from the save without changing it, read back, and refused when foreign.
TEST(SaveCommand, TheDeveloperSaveFileIsWrittenFromTheSaveAndReadBack) {
    const std::string dir = testing_app::TempDir();
    ASSERT_EQ(RunRunes({"sim", "--data-dir", dir, "--frames", "200"}).exitCode, 0);
    const std::string store = dir + "/" + svc::CloudSaveService::kStoreFileName;
    // The whole file is kept as bytes, so any change to the store would show in the comparison,
    // even one that left its values alike.
    const std::string storeBefore = Slurp(store);

    auto written = RunRunes({"save", "file", "write", "--data-dir", dir});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/gamesave.save"));
    EXPECT_EQ(Slurp(store), storeBefore) << "writing the file only reads the save";

    auto read = RunRunes({"save", "file", "read", "--data-dir", dir});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    auto doc = eng::JsonParse(read.out);
    ASSERT_TRUE(doc) << read.out;
    EXPECT_EQ((*doc)["PlayerName"], "Apprentice");
    const eng::Json save = SaveOf(dir);
    // Only the numbers of entries are compared between the file and the save, not the entries
    // themselves.
    EXPECT_EQ((*doc)["inventorySave"]["PotionInventory"].size(), save["Inventory"]["PotionInventory"].size());
    EXPECT_EQ((*doc)["spellSave"]["UnlockedSpells"].size(), save["UnlockedSpells"]["spells"].size());
    // Two empty or absent lists would also have equal sizes, so this makes sure there were spells
    // to compare.
    ASSERT_GT((*doc)["spellSave"]["UnlockedSpells"].size(), 0u);

    // Overwrites the file just read with valid JSON that names another format, so the refusal
    // comes from the format and not from a parse error.
    std::ofstream(dir + "/gamesave.save") << R"({"format":"another-game","version":1})";
    auto foreign = RunRunes({"save", "file", "read", "--data-dir", dir});
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_NE(foreign.err.find("not a save file of this game"), std::string::npos) << foreign.err;
}

}  // namespace
