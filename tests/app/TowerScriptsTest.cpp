#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "game/tower/TowerScreens.h"
#include "tests/app/RunProcess.h"

using testing_app::RunRunes;

namespace {

std::string ScriptFile(const char* name) {
    std::string path = RUNES_SOURCE_DIR "/content/scripts/";
    path.append(name);
    return path;
}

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
    auto saved = RunRunes({"save", "show", "--data-dir", dir, "--json"});
    ASSERT_EQ(0, saved.exitCode) << saved.err;
    auto save = eng::JsonParse(saved.out);
    ASSERT_TRUE(save) << saved.out;
    EXPECT_EQ(1, (*save)["UnlockedStages"]);
    EXPECT_EQ(0, (*save)["MapFragment"]);
}

TEST(TowerScripts, FragmentsEnoughForTheNextZoneUnlockItWhenTheTowerNextStarts) {
    const std::string dir = testing_app::TempDir();
    const std::string grant = dir + "/grant.json";
    {
        std::ofstream out(grant);
        out << R"([{"frame": 0, "grant": "MapFragments:4"}])";
    }
    auto first = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--script", grant});
    ASSERT_EQ(0, first.exitCode) << first.err;
    EXPECT_EQ(0, LastLine(first.out)["unlockedStages"]) << "not before the tower starts again";
    auto second = RunRunes({"sim", "--data-dir", dir, "--scene", "Tower", "--frames", "10"});
    ASSERT_EQ(0, second.exitCode) << second.err;
    const eng::Json summary = LastLine(second.out);
    EXPECT_EQ(1, summary["unlockedStages"]) << second.out;
    EXPECT_EQ(0, summary["mapFragments"]);
}

TEST(TowerScripts, TheTowerTourVisitsEveryStationAndSetsOutFromTheMap) {
    const std::string dir = testing_app::TempDir();
    // Up to the map: every other station visited and left.
    auto walk = RunRunes(
        {"sim", "--data-dir", dir, "--scene", "Tower", "--script", ScriptFile("tower_tour.json"), "--frames", "1000"});
    // A station whose screen is not in this game yet sends the camera straight back: closing it is a miss.
    int missing = 0;
    for (const char* station : {"brewing", "potions", "spells", "crafting"})
        if (!TowerScreens::Find(station)) ++missing;
    ASSERT_EQ(missing ? 1 : 0, walk.exitCode) << walk.err;
    const eng::Json walked = LastLine(walk.out);
    EXPECT_EQ(missing, walked["problems"]) << walk.out;
    EXPECT_EQ((eng::Json{"brewing", "potions", "spells", "crafting", "shop"}), walked["visited"]) << walk.out;
    EXPECT_EQ("rail", walked["spot"]);
    EXPECT_EQ(1, walked["drags"]);

    const std::string fresh = testing_app::TempDir();
    auto tour = RunRunes({"sim", "--data-dir", fresh, "--scene", "Tower", "--script", ScriptFile("tower_tour.json")});
    ASSERT_EQ(missing ? 1 : 0, tour.exitCode) << tour.err;
    const eng::Json summary = LastLine(tour.out);
    EXPECT_EQ("Dungeon", summary["scene"]) << tour.out;
    EXPECT_EQ("cellar", summary["selected"]);
}

}  // namespace
