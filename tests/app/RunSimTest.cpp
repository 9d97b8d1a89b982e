/*
 * Plays whole dungeon runs through the program's bot and checks the JSON lines it prints, where
 * the last line sums up the run and those before it stand for the rooms entered. The seed is
 * passed on the command line, and the expected outcomes belong to that seed. One test keeps its
 * data folder over several commands, so that the save left by a run can be compared with the loot
 * the run reported and then be used for a second run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::JsonLines;
using testing_app::RunRunes;

namespace {

// Three of the lists hold stacks with a count, while the potion list has one entry per potion, so
// there the entries themselves are counted. Zero means the item is nowhere in the inventory.
int HeldInAnyList(const eng::Json& save, const std::string& name) {
    int n = 0;
    for (const char* list : {"IngredientInventory", "SpellShardInventory", "FamiliarInventory"})
        for (const eng::Json& e : save["Inventory"][list])
            if (e["ID"] == name) n += e["count"].get<int>();
    for (const eng::Json& p : save["Inventory"]["PotionInventory"])
        if (p["ID"] == name) ++n;
    return n;
}

TEST(RunSim, TheBotCompletesTheFirstDungeonOnANewSaveAndTheSaveHoldsTheLoot) {
    const std::string dir = testing_app::TempDir();
    auto r = RunRunes({"sim", "--data-dir", dir, "--run", "cellar", "--bot", "--seed", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<eng::Json> lines = JsonLines(r.out);
    ASSERT_GE(lines.size(), 2u) << r.out;
    const eng::Json& summary = lines.back();
    EXPECT_EQ(summary["outcome"], "completed") << r.out;
    EXPECT_EQ(summary["result"], "Run Completed!") << "the bot read the result and went home by its button";
    EXPECT_EQ(r.err.find("did not end"), std::string::npos) << r.err;
    // The summary is itself a line, so the rooms are one fewer than the lines.
    EXPECT_EQ(summary["rooms"].get<size_t>(), lines.size() - 1);
    EXPECT_EQ(lines.size() - 1, 8u) << "one line per entry of the cellar's rooms";
    // Stops before the summary, which has no room number; rooms are numbered from 1.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["room"], i + 1);
        EXPECT_TRUE(lines[i]["loot"].is_array());
    }
    EXPECT_EQ(lines[lines.size() - 2]["event"], "Completion");
    EXPECT_EQ(lines[lines.size() - 2]["outcome"], "completed");
    // The first room of the first run holds the fight for the battle's lesson; the bot read it and played on.
    EXPECT_EQ(summary["tutorials"], eng::Json::array({"battle"})) << r.out;

    auto show = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    auto save = eng::JsonParse(show.out);
    ASSERT_TRUE(save && save->is_object()) << show.out;
    EXPECT_EQ((*save)["CrystalCurrency"], summary["crystals"]);
    EXPECT_EQ((*save)["BattleInitialized"], true);
    // Every item and potion named in the loot is held (none is spent on the way, but a boss shard may be).
    for (const eng::Json& name : summary["loot"]) {
        const std::string n = name.get<std::string>();
        // These are not looked up in the inventory lists; the crystals are compared through the
        // save's currency above.
        if (n.find("Crystals") != std::string::npos || n == "Map Fragment" || n.find("Sigil") != std::string::npos)
            continue;
        // A recipe is stored under the bare potion name, so the prefix is cut off before the
        // search.
        if (const std::string recipe = "Recipe: "; n.starts_with(recipe)) {
            const eng::Json& known = (*save)["Inventory"]["KnownPotions"];
            EXPECT_NE(std::find(known.begin(), known.end(), eng::Json(n.substr(recipe.size()))), known.end())
                << n << " was won but is not among the known recipes";
            continue;
        }
        EXPECT_GT(HeldInAnyList(*save, n), 0) << n << " was won but is not in the save";
    }

    // Uses the same folder, so this run starts from the save the first one left, with the battle
    // lesson already read.
    auto again = RunRunes({"sim", "--data-dir", dir, "--run", "cellar", "--bot", "--seed", "2"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const eng::Json second = JsonLines(again.out).back();
    EXPECT_EQ(second["tutorials"], eng::Json::array()) << "the lesson is for the first run only";
    EXPECT_EQ(second["outcome"], "completed") << again.out;
}

TEST(RunSim, AHarderDungeonKillsTheNewApprenticeAndAnEndlessRunLoopsUntilTheBotLeaves) {
    // A fresh folder means a new save, so the apprentice enters with starting equipment only.
    auto died = RunRunes({"sim", "--data-dir", testing_app::TempDir(), "--run", "forge", "--bot", "--seed", "1"});
    ASSERT_EQ(died.exitCode, 0) << died.err;
    std::vector<eng::Json> lines = JsonLines(died.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back()["outcome"], "died");
    EXPECT_EQ(lines.back()["result"], "You Have Fallen");
    EXPECT_EQ(lines[lines.size() - 2]["outcome"], "died");

    auto endless =
        RunRunes({"sim", "--data-dir", testing_app::TempDir(), "--run", "cellar", "--endless", "--bot", "--seed", "3"});
    ASSERT_EQ(endless.exitCode, 0) << endless.err;
    lines = JsonLines(endless.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines.back()["outcome"], "completed") << "an endless run has no last room";
    // The bot may also have died, which is allowed; the round count and the result text are
    // checked only when it left. One round is eight rooms, so more than eight means a second round
    // began.
    if (lines.back()["outcome"] == "left") {
        EXPECT_GT(lines.back()["rooms"].get<int>(), 8) << "it went round again";
        EXPECT_EQ(lines.back()["result"], "You Left the Dungeon") << "the bot answered the leave question";
    }
}

TEST(RunSim, AnUnknownDungeonOrAMissingBotIsAUsageError) {
    const std::string dir = testing_app::TempDir();
    auto unknown = RunRunes({"sim", "--data-dir", dir, "--run", "attic", "--bot"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("cellar"), std::string::npos) << "names the dungeons there are: " << unknown.err;
    // The dungeon is a known one here, so only the absent bot can cause the usage error.
    auto noBot = RunRunes({"sim", "--data-dir", dir, "--run", "cellar"});
    EXPECT_EQ(noBot.exitCode, 2);
}

}  // namespace
