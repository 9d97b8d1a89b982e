/*
 * Checks that a generator pours its store of mana into the player's magic over time, at 60 frames
 * per second, and what becomes of it once the store is empty.
 */
#include <gtest/gtest.h>

#include "game/combat/ManaGenerator.h"
#include "tests/game/combat/WizardTestWorld.h"

TEST(ManaGeneratorTest, GivesItsRateUntilEmptyThenRemovesItself) {
    WizardTestWorld w;
    w.Setup();
    auto& gen = w.world.CreateObject("Generator")->AddComponent<ManaGenerator>();
    gen.manaToGive = 0.5f;
    gen.generationRate = 1.0f;
    // 15 frames at a rate of 1 per second give 15/60 = 0.25, half the store. The next 20 would
    // bring it to 35/60 = 0.58, so the store's 0.5 has to cut the last payment short.
    w.Frames(15);
    EXPECT_NEAR(w.player->magic, 15.0f / 60.0f, 1e-4f);
    w.Frames(20);
    EXPECT_NEAR(w.player->magic, 0.5f, 1e-4f) << "never more than it had to give";
    EXPECT_EQ(w.world.FindFirst<ManaGenerator>(), nullptr) << "gone once empty";
}

TEST(ManaGeneratorTest, InactiveOrKeptGeneratorsBehaveAsSet) {
    WizardTestWorld w;
    w.Setup();
    auto& idle = w.world.CreateObject("Idle")->AddComponent<ManaGenerator>();
    idle.active = false;
    auto& kept = w.world.CreateObject("Kept")->AddComponent<ManaGenerator>();
    kept.manaToGive = 0.1f;
    // One frame could give 6/60 = 0.1, the whole store; the four later frames must add nothing.
    kept.generationRate = 6.0f;  // empties within the first frame
    kept.destroyWhenEmpty = false;
    w.Frames(5);
    EXPECT_NEAR(w.player->magic, 0.1f, 1e-5f);
    EXPECT_EQ(idle.manaToGive, 1.0f);
    std::vector<ManaGenerator*> left;
    w.world.FindAll<ManaGenerator>(left);
    EXPECT_EQ(left.size(), 2u);
}
