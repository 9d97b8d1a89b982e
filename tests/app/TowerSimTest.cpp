#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

namespace {

const std::string kScript = std::string(RUNES_SOURCE_DIR) + "/content/scripts/tower_stations.json";

// Parses the whole output as one document, so any extra printed text fails here. After a failure
// it returns an object, not a null, so the caller's lookups still have one to work on.
eng::Json Summary(const testing_app::ProcessResult& r) {
    auto j = eng::JsonParse(r.out);
    EXPECT_TRUE(j && j->is_object()) << r.out << r.err;
    return j ? *j : eng::Json::object();
}

// Reads the save through a new process, so the result is what was stored and not what the first
// run held in memory.
eng::Json SavedGame(const std::string& dir) {
    auto show = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    EXPECT_EQ(show.exitCode, 0) << show.err;
    auto save = eng::JsonParse(show.out);
    EXPECT_TRUE(save && save->is_object()) << show.out;
    return save ? *save : eng::Json::object();
}

// Held counts by name across the stored lists; potions count one each. A name stored twice in one list counts
// under "duplicates".
std::map<std::string, int> Holdings(const eng::Json& save) {
    std::map<std::string, int> held;
    for (const char* list : {"IngredientInventory", "SpellShardInventory", "FamiliarInventory"}) {
        // Started afresh for each list, so a name found in two different lists is not a duplicate.
        // Entries of 2 and 3 for one name in the same list give a held count of 5 and one
        // duplicate.
        std::map<std::string, int> seen;
        for (const eng::Json& e : save["Inventory"][list]) {
            held[e["ID"].get<std::string>()] += e["count"].get<int>();
            if (++seen[e["ID"].get<std::string>()] > 1) ++held["duplicates"];
        }
    }
    // The prefix keeps a potion apart from an item of the same name and lets Potions() find the
    // potions again.
    for (const eng::Json& p : save["Inventory"]["PotionInventory"]) ++held["potion:" + p["ID"].get<std::string>()];
    return held;
}

// A stored spell list ("spells" or "PreparedSpells") as "name:level".
std::vector<std::string> Spells(const eng::Json& save, const char* list) {
    std::vector<std::string> out;
    for (const eng::Json& e : save["UnlockedSpells"][list])
        out.push_back(e["id"].get<std::string>() + ":" + std::to_string(e["level"].get<int>()));
    return out;
}

int Potions(const std::map<std::string, int>& held) {
    int n = 0;
    // Searching backwards from position 0 can only match at the start, which makes this a test for
    // the prefix.
    for (const auto& [name, count] : held)
        if (name.rfind("potion:", 0) == 0) n += count;
    return n;
}

TEST(TowerSim, TheStationScriptBrewsLearnsAndPreparesOnANewSave) {
    const std::string dir = testing_app::TempDir();
    auto r = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", kScript});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const eng::Json summary = Summary(r);
    EXPECT_EQ(summary["problems"], 0);
    EXPECT_EQ(summary["learned"], eng::Json::array({"Healing Draught"}));
    EXPECT_EQ(summary["brewed"], eng::Json::array({"Healing Draught", "Healing Draught"}))
        << "once by the drag into the cauldron, once by quick recipe";
    EXPECT_EQ(summary["drags"], 2);
    ASSERT_TRUE(summary["belt"].is_array());
    EXPECT_EQ(summary["belt"].size(), 2u);

    // Read back by a fresh process.
    const eng::Json save = SavedGame(dir);
    EXPECT_EQ(save["Inventory"]["KnownPotions"], eng::Json::array({"Healing Draught"}));
    EXPECT_EQ(save["BrewingInitialized"], true);
    const auto held = Holdings(save);
    EXPECT_EQ(held.count("duplicates"), 0u);
    EXPECT_GE(held.at("potion:Healing Draught"), 2);
    EXPECT_EQ(Potions(held), summary["potions"].get<int>());
    // The spell station learns Fireball from the five shards granted and prepares it as the book's second spell.
    EXPECT_EQ(summary["preparedSpells"], eng::Json::array({"Splash", "Fireball"}));
    EXPECT_EQ(Spells(save, "spells"), (std::vector<std::string>{"Splash:0", "Shield:0", "Fireball:0"}));
    EXPECT_EQ(Spells(save, "PreparedSpells"), (std::vector<std::string>{"Splash:0", "Fireball:0"}));
    EXPECT_EQ(held.count("Fireball Shard"), 0u) << "the shards were spent";
    EXPECT_EQ(save["SpellCraftingInitialized"], true);
    EXPECT_EQ(save["PreparedPotions"], summary["belt"]) << "the chosen belt is kept in the save";

    // The next start of the game finds the same belt ready.
    auto restart = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--frames", "10"});
    ASSERT_EQ(restart.exitCode, 0) << restart.err;
    EXPECT_EQ(Summary(restart)["belt"], summary["belt"]);
}

TEST(TowerSim, RunningTheScriptAgainNeitherDuplicatesNorLosesAnything) {
    const std::string dir = testing_app::TempDir();
    auto first = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", kScript});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto before = Holdings(SavedGame(dir));
    auto second = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", kScript});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const eng::Json summary = Summary(second);
    EXPECT_FALSE(summary.contains("learned")) << "the recipe is known already";
    const eng::Json save = SavedGame(dir);
    const auto after = Holdings(save);
    EXPECT_EQ(after.count("duplicates"), 0u);
    EXPECT_EQ(save["Inventory"]["KnownPotions"], eng::Json::array({"Healing Draught"}));
    // The second visit grants two of each ingredient of the recipe and brews it twice; the tutorial's gift
    // is not given again, so everything else stays as it was.
    for (const char* name : {"Moonpetal", "Glowcap", "Thornberry", "Pond Water"})
        EXPECT_EQ(after.count(name) ? after.at(name) : 0, before.count(name) ? before.at(name) : 0) << name;
    EXPECT_EQ(after.at("potion:Healing Draught"), before.at("potion:Healing Draught") + 2);
    EXPECT_EQ(Potions(after), Potions(before) + 2);
    // The second visit's five shards upgrade the Fireball already learned; the book keeps the same two spells.
    EXPECT_EQ(Spells(save, "spells"), (std::vector<std::string>{"Splash:0", "Shield:0", "Fireball:1"}));
    EXPECT_EQ(Spells(save, "PreparedSpells"), (std::vector<std::string>{"Splash:0", "Fireball:1"}));
    EXPECT_EQ(after.count("Fireball Shard"), 0u);
}

// A script file in `dir` holding `entries` (the JSON list's text).
std::string WriteScript(const std::string& dir, const char* name, const char* entries) {
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr) << path;
    if (f) {
        std::fputs(entries, f);
        std::fclose(f);
    }
    return path;
}

TEST(TowerSim, TheReviewQuestionIsPutOnceWithItsAnswersPressedByName) {
    const std::string dir = testing_app::TempDir();
    auto first = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script",
                           WriteScript(dir, "fragment.json", R"([{"frame":0,"grant":"MapFragments:1"}])")});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(Summary(first)["review"]["asked"], false) << "no fragment yet as the tower started";

    // The next start asks; "Not now" closes the panel and the tower's stations can be reached again.
    auto second =
        RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script",
                  WriteScript(dir, "later.json",
                              R"([{"frame":5,"button":"ReviewLater"},{"frame":60,"button":"Goto_brewing"}])")});
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    const eng::Json answered = Summary(second);
    EXPECT_EQ(answered["problems"], 0);
    EXPECT_EQ(answered["review"], (eng::Json{{"open", false}, {"asked", true}, {"requested", false}}));
    EXPECT_EQ(answered["spot"], "brewing");
    EXPECT_EQ(SavedGame(dir)["ReviewAsked"], true);

    // Asked once per player: the third start shows nothing, and there is no answer left to press.
    auto third = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script",
                           WriteScript(dir, "rate.json", R"([{"frame":5,"button":"ReviewRate"}])")});
    EXPECT_EQ(third.exitCode, 1) << "the hidden panel's button names nothing usable";
    EXPECT_EQ(Summary(third)["review"]["open"], false);
    EXPECT_EQ(Summary(third)["review"]["requested"], false);
}

TEST(TowerSim, AcceptingTheReviewAsksTheStore) {
    const std::string dir = testing_app::TempDir();
    ASSERT_EQ(RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script",
                        WriteScript(dir, "fragment.json", R"([{"frame":0,"grant":"MapFragments:1"}])")})
                  .exitCode,
              0);
    auto r = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script",
                       WriteScript(dir, "rate.json", R"([{"frame":5,"button":"ReviewRate"}])")});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Summary(r)["review"], (eng::Json{{"open", false}, {"asked", true}, {"requested", true}}));
}

TEST(TowerSim, BadTowerOptionsAreRefused) {
    const std::string dir = testing_app::TempDir();
    // A command line, the exit code it must give and a piece of text its error output must
    // contain.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{"sim", "--data-dir", dir, "--scene", "Tower", "--open", "nowhere"}, 2, "no tower screen"},
        {{"sim", "--data-dir", dir, "--scene", "Cellar"}, 2, "--scene takes Tower"},
        {{"sim", "--data-dir", dir, "--scene", "Tower", "--frames", "-1"}, 2, "--frames"},
    };
    for (const Case& c : cases) {
        auto r = RunRunes(c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // A script entry that names nothing on the screen is reported and fails the run.
    const std::string script = dir + "/bad.json";
    {
        // The file is closed before the run below, so the buffered text has reached it when the
        // program reads the script.
        FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"([{"frame":1,"grant":"Unobtainium:3"},{"frame":2,"drag":["Nothing","Cauldron"]}])", f);
        std::fclose(f);
    }
    auto r = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--open", "brewing", "--script", script});
    // The options are valid here, so the code is 1 for a failed script and not 2 for a refused
    // command line.
    EXPECT_EQ(r.exitCode, 1);
    // Both entries are counted, which shows that the run goes on after the first bad one.
    EXPECT_EQ(Summary(r)["problems"], 2);
    EXPECT_NE(r.err.find("Unobtainium"), std::string::npos) << r.err;
}

}  // namespace
