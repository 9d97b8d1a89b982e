/*
 * Brews one potion at the brewing station inside a test world, closes the station, and then checks
 * that the JSON summary written from that world still tells of the brew, the recipe learned and
 * the ingredients spent.
 */
#include <gtest/gtest.h>

#include "app/TowerSummary.h"
#include "engine/Json.h"
#include "game/progress/CloudVariables.h"
#include "game/tower/brewing/BrewingManager.h"
#include "game/ui/TowerScreens.h"
#include "tests/game/tower/TowerFixture.h"

namespace {

using TowerSummaryTest = towertest::TowerTest;

TEST_F(TowerSummaryTest, TheSummaryKeepsWhatTheStationsDidAfterTheyClose) {
    Give("Moonpetal");
    Give("Glowcap");
    CloudVariables::SetBrewingInitialized(true);
    TowerScreens::Open(world, "brewing");
    Step();
    BrewingManager& m = *BrewingManager::Instance();
    m.SetIngredient(GameItem("Moonpetal"), false);
    m.SetIngredient(GameItem("Glowcap"), false);
    m.BeginBrewing();
    // The steps after BeginBrewing give the brew time to finish before the screen closes; the
    // summary is written with no station left open to read from.
    Step(70);
    TowerScreens::Close(world);
    Step();
    eng::Json summary = eng::Json::object();
    app::WriteTowerSummary(world, summary);
    // A missing key would read as null and fail against the empty string.
    EXPECT_EQ(summary["open"], "");
    EXPECT_EQ(summary["learned"], eng::Json::array({"Healing Draught"}));
    EXPECT_EQ(summary["brewed"], eng::Json::array({"Healing Draught"}));
    EXPECT_EQ(summary["recipes"], eng::Json::array({"Healing Draught"}));
    EXPECT_EQ(summary["ingredients"], eng::Json::object()) << "both ingredients went into the cauldron";
    EXPECT_TRUE(summary["belt"].is_array()) << "every station reports, open or not";
    EXPECT_EQ(summary["potions"], 1);
    EXPECT_EQ(summary["shopCategory"], "");
}

}  // namespace
