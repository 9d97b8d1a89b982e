#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

namespace {

// The cellar as one battle against `enemy` and its end, in a copy of the content under `dir`.
std::string CellarOfOneEnemy(const std::string& dir, const std::string& enemy) {
    namespace fs = std::filesystem;
    const std::string content = dir + "/content";
    fs::copy(std::string(RUNES_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
    eng::Json dungeons = eng::Json::parse(testing_app::Slurp(content + "/dungeons.json"));
    eng::Json& cellar = dungeons["dungeons"][0];
    EXPECT_EQ(cellar["DungeonID"], "cellar");
    cellar["ZoneEvents"] = eng::Json::array({"Battle", "Completion"});
    cellar["Enemies"] = eng::Json::array({enemy});
    std::ofstream(content + "/dungeons.json") << dungeons.dump(2);
    return content;
}

// A luck potion pays off in the richer loot of an enemy that carries it; a boss's loot is its own, so the potion
// stays on the belt for the next rich enemy.
TEST(RunBot, DrinksALuckPotionForARichEnemyButNotForABoss) {
    struct Case {
        std::string enemy;
        bool drunk;
    };
    for (const Case& c : std::vector<Case>{{"Mold Slime", true}, {"Rat King", false}}) {
        SCOPED_TRACE(c.enemy);
        const std::string dir = testing_app::TempDir();
        const std::string content = CellarOfOneEnemy(dir, c.enemy);
        const std::string script = dir + "/luck.json";
        std::ofstream(script) << R"([{"frame": 0, "grant": "Lucky Clover Elixir:1"}])";
        const std::string save = dir + "/save";
        auto grant = RunRunes({"sim", "--data-dir", save, "--scene", "Tower", "--script", script});
        ASSERT_EQ(grant.exitCode, 0) << grant.err;
        auto run =
            RunRunes({"sim", "--data-dir", save, "--run", "cellar", "--bot", "--seed", "1", "--content", content});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<eng::Json> lines = testing_app::JsonLines(run.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["outcome"], "completed") << run.out;
        auto show = RunRunes({"save", "show", "--data-dir", save, "--json"});
        ASSERT_EQ(show.exitCode, 0) << show.err;
        const eng::Json belt = eng::Json::parse(show.out)["PreparedPotions"];
        ASSERT_TRUE(belt.is_array()) << show.out;
        bool onBelt = false;
        for (const eng::Json& potion : belt) onBelt = onBelt || potion == "Lucky Clover Elixir";
        EXPECT_EQ(onBelt, !c.drunk) << belt.dump();
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
