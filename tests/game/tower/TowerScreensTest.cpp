/*
 * Checks that the tower's screens layer keeps one station open: opening by table name swaps
 * stations, an unknown name opens nothing, and the close control leaves none open.
 */
#include "game/tower/TowerScreenTable.h"
#include "game/tower/brewing/BrewingManager.h"
#include "game/tower/potions/PreparePotionUI.h"
#include "game/ui/TowerScreens.h"
#include "tests/game/tower/TowerFixture.h"

namespace {

using TowerScreensTest = towertest::TowerTest;

TEST_F(TowerScreensTest, OneStationIsOpenAtATimeAndItsCloseControlPutsItAway) {
    EXPECT_EQ(TowerScreens::OpenName(world), "");
    EXPECT_EQ(TowerScreens::Open(world, "nowhere"), nullptr);
    EXPECT_NE(TowerScreenTable::Find("brewing"), nullptr);
    EXPECT_NE(TowerScreenTable::Names().find("potions"), std::string::npos);

    ASSERT_NE(TowerScreens::Open(world, "brewing"), nullptr);
    Step();
    EXPECT_EQ(TowerScreens::OpenName(world), "brewing");
    EXPECT_TRUE(BrewingManager::Exists());
    // Brewing is still open here, so this one call has to close it as well as open potions. The
    // frame after it lets the old manager go before Exists is asked.
    ASSERT_NE(TowerScreens::Open(world, "potions"), nullptr);
    Step();
    EXPECT_EQ(TowerScreens::OpenName(world), "potions");
    EXPECT_FALSE(BrewingManager::Exists()) << "opening another station closes the first";
    EXPECT_TRUE(PreparePotionUI::Exists());

    ASSERT_TRUE(Press(TowerScreens::kCloseButton));
    Step();
    EXPECT_EQ(TowerScreens::OpenName(world), "");
    EXPECT_FALSE(PreparePotionUI::Exists());
    EXPECT_FALSE(Shown(TowerScreens::kCloseButton));
}

}  // namespace
