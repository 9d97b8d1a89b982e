/*
 * Runs the spell injector for one frame and checks the book it leaves.
 */
#include <gtest/gtest.h>

#include "tests/game/combat/TestSpellInjector.h"
#include "tests/game/combat/WizardTestWorld.h"

TEST(TestSpellInjectorTest, ReplacesTheBookInListOrder) {
    WizardTestWorld w;
    // If the old spell survived, the size check below would find three.
    w.player->spellBook->spells = {std::make_shared<Spell>()};
    auto first = std::make_shared<SpellData>(), second = std::make_shared<SpellData>();
    first->spell->name = "First";
    second->spell->name = "Second";
    auto& injector = w.world.CreateObject("Injector")->AddComponent<TestSpellInjector>();
    // Listed against the order of creation, so only list order passes.
    injector.startingSpells = {second, first};
    w.Frames(1);
    ASSERT_EQ(w.player->spellBook->spells.size(), 2u);
    EXPECT_EQ(w.player->spellBook->spells[0], second->spell);
    EXPECT_EQ(w.player->spellBook->spells[1], first->spell);
}
