/*
 * Plays tower scripts through the game's command line and checks the summary printed as the last
 * line of output. The tests cover unlocking a dungeon zone by script, unlocking it at the next
 * start from saved fragments, and a tour of the stations that sets out for a dungeon. Where a test
 * continues a game it reuses the save folder; where it needs a new game it takes another.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

namespace {

std::string ScriptFile(const char* name) {
    std::string path = RUNES_SOURCE_DIR "/content/scripts/";
    path.append(name);
    return path;
}

// Skips newlines at the end, then cuts after the newline before the last text. For "log\n{}\n",
// end is 5 and start is 3, so parsing begins at index 4. Text that does not parse gives a null
// value, so the callers' comparisons fail.
eng::Json LastLine(const std::string& out) {
    const size_t end = out.find_last_not_of('\n');
    const size_t start = out.rfind('\n', end);
    auto j = eng::JsonParse(out.substr(start == std::string::npos ? 0 : start + 1));
    return j ? *j : eng::Json();
}

TEST(TowerScripts, TheMapUnlockScriptUnlocksTheSecondDungeonOnANewSave) {
    const std::string dir = testing_app::TempDir();
    auto r = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", ScriptFile("map_unlock.json")});
    ASSERT_EQ(0, r.exitCode) << r.err;
    const eng::Json summary = LastLine(r.out);
    EXPECT_EQ(0, summary["problems"]) << r.out;
    EXPECT_EQ(1, summary["unlockedStages"]);
    EXPECT_EQ(0, summary["mapFragments"]) << "the unlock spends the fragments";
    // A separate process reads the save, which shows that the unlock was stored and not only
    // reported by the run that made it.
    auto saved = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    ASSERT_EQ(0, saved.exitCode) << saved.err;
    auto save = eng::JsonParse(saved.out);
    ASSERT_TRUE(save) << saved.out;
    EXPECT_EQ(1, (*save)["UnlockedStages"]);
    EXPECT_EQ(0, (*save)["MapFragment"]);

    // The unlock is told to the play statistics once, with the zone and the time played so far.
    std::ifstream lines(dir + "/analytics.jsonl");
    // Counting the matching events catches both a missing and a repeated one; other events only
    // have to parse.
    int unlocks = 0;
    for (std::string line; std::getline(lines, line);) {
        auto event = eng::JsonParse(line);
        ASSERT_TRUE(event) << line;
        if ((*event)["event"] != "ZoneUnlock") continue;
        ++unlocks;
        EXPECT_EQ(1, (*event)["params"]["Zone_ID"]) << line;
        EXPECT_TRUE((*event)["params"]["Play_Time"].is_number()) << line;
    }
    EXPECT_EQ(1, unlocks);
}

TEST(TowerScripts, FragmentsEnoughForTheNextZoneUnlockItWhenTheTowerNextStarts) {
    const std::string dir = testing_app::TempDir();
    const std::string grant = dir + "/grant.json";
    {
        // The inner block closes the stream, so the grant is fully written before the run reads
        // it.
        std::ofstream out(grant);
        out << R"([{"frame": 0, "grant": "MapFragments:4"}])";
    }
    auto first = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", grant});
    ASSERT_EQ(0, first.exitCode) << first.err;
    EXPECT_EQ(0, LastLine(first.out)["unlockedStages"]) << "not before the tower starts again";
    // No script is given here, so the unlock comes from the four fragments the first run saved.
    // All four are spent, leaving 0.
    auto second = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--frames", "10"});
    ASSERT_EQ(0, second.exitCode) << second.err;
    const eng::Json summary = LastLine(second.out);
    EXPECT_EQ(1, summary["unlockedStages"]) << second.out;
    EXPECT_EQ(0, summary["mapFragments"]);
}

TEST(TowerScripts, TheTowerTourVisitsEveryStationAndSetsOutFromTheMap) {
    const std::string dir = testing_app::TempDir();
    // Up to the map: the welcome read with a new name given, every other station visited and left, the bag opened.
    // The welcome leads to the brewing table and its lesson to the spell book: those two come first.
    auto walk = RunRunes(
        {"sim", "--data-dir", dir, "--scene", "Tower", "--script", ScriptFile("tower_tour.json"), "--frames", "1730"});
    ASSERT_EQ(0, walk.exitCode) << walk.err;
    const eng::Json walked = LastLine(walk.out);
    EXPECT_EQ(0, walked["problems"]) << walk.out;
    EXPECT_EQ("Merlina", walked["name"]);
    // Arrays compare in order, so this checks the sequence of visits too. The extra parentheses
    // keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((eng::Json{"brewing", "spells", "potions", "crafting", "shop"}), walked["visited"]) << walk.out;
    EXPECT_EQ("rail", walked["spot"]);
    EXPECT_EQ(1, walked["drags"]);

    // The script begins with a new game's welcome, which the first folder has already been
    // through, so the full tour needs an unused one.
    const std::string fresh = testing_app::TempDir();
    auto tour = RunRunes({"sim", "--data-dir", fresh, "--scene", "Tower", "--script", ScriptFile("tower_tour.json")});
    ASSERT_EQ(0, tour.exitCode) << tour.err;
    const eng::Json summary = LastLine(tour.out);
    EXPECT_EQ("Dungeon", summary["scene"]) << tour.out;
    EXPECT_EQ("cellar", summary["selected"]);
}

}  // namespace
