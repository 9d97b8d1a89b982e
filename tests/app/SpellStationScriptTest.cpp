#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

namespace {

const std::string kScript = std::string(RUNES_SOURCE_DIR) + "/content/scripts/tower_stations.json";

std::vector<std::string> Ids(const eng::Json& list) {
    std::vector<std::string> ids;
    for (const eng::Json& e : list)
        ids.push_back(e["id"].get<std::string>() + ":" + std::to_string(e["level"].get<int>()));
    return ids;
}

eng::Json SaveOf(const std::string& dir) {
    auto show = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    auto save = eng::JsonParse(show.out);
    EXPECT_TRUE(save && save->is_object()) << show.out;
    return save ? *save : eng::Json::object();
}

// The shipped station script on a new save learns Fireball from shards and prepares it as the book's second
// spell; a second run on the same save upgrades Fireball with the new shards and leaves the book as it was.
TEST(SpellStationScript, LearnsFromShardsPreparesASecondSpellAndRunsAgainWithoutDuplicates) {
    const std::string dir = testing_app::TempDir();
    auto first = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", kScript});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto summary = eng::JsonParse(first.out);
    ASSERT_TRUE(summary && summary->is_object()) << first.out;
    EXPECT_EQ((*summary)["problems"], 0) << first.out;
    EXPECT_EQ((*summary)["preparedSpells"], eng::Json::array({"Splash", "Fireball"})) << first.out;

    // Read back by a fresh process from the store.
    eng::Json save = SaveOf(dir);
    EXPECT_EQ(Ids(save["UnlockedSpells"]["spells"]), (std::vector<std::string>{"Splash:0", "Shield:0", "Fireball:0"}));
    EXPECT_EQ(Ids(save["UnlockedSpells"]["PreparedSpells"]), (std::vector<std::string>{"Splash:0", "Fireball:0"}));
    EXPECT_TRUE(save["Inventory"]["SpellShardInventory"].empty()) << "the five shards were spent";
    EXPECT_EQ(save["SpellCraftingInitialized"], true);

    auto second = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", kScript});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    save = SaveOf(dir);
    EXPECT_EQ(Ids(save["UnlockedSpells"]["spells"]), (std::vector<std::string>{"Splash:0", "Shield:0", "Fireball:1"}))
        << "learned once, then upgraded";
    EXPECT_EQ(Ids(save["UnlockedSpells"]["PreparedSpells"]), (std::vector<std::string>{"Splash:0", "Fireball:1"}));
    EXPECT_TRUE(save["Inventory"]["SpellShardInventory"].empty());
}

}  // namespace
