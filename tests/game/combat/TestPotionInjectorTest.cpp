/*
 * Runs the potion injector for one frame in a small test world and checks the belt it leaves.
 */
#include <gtest/gtest.h>

#include "tests/game/combat/TestPotionInjector.h"
#include "tests/game/combat/WizardTestWorld.h"

TEST(TestPotionInjectorTest, FillsTheBeltWithTheCatalogueRecords) {
    WizardTestWorld w;
    auto a = std::make_shared<PotionDataScriptable>(), b = std::make_shared<PotionDataScriptable>();
    // Filled beforehand, so the null expected there later must be the injector's doing.
    w.player->potionBelt[1] = std::make_shared<Potion>();
    auto& injector = w.world.CreateObject("Injector")->AddComponent<TestPotionInjector>();
    injector.startingPotions = {a, nullptr, b};
    w.Frames(1);
    EXPECT_EQ(w.player->potionBelt[0], a->potion) << "the catalogue's own record, not a copy";
    EXPECT_EQ(w.player->potionBelt[1], nullptr) << "an empty entry empties its slot";
    EXPECT_EQ(w.player->potionBelt[2], b->potion);
}
