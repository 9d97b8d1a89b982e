/*
 * Presses the tower's door twice in a new game: before the save has loaded, when it leads nowhere,
 * and after, when it starts a dungeon run. The rest follows the door's choices into the run: the
 * dungeon set, the prepared spells and the held potions.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/UIHitTest.h"
#include "game/combat/PlayerWizard.h"
#include "game/dungeon/DungeonManager.h"
#include "game/scenes/TowerPlaceholder.h"
#include "tests/game/progress/GameHarness.h"

namespace {

// True means that the door was found and took the click, not that the scene changed: the early
// press succeeds and the tower stays.
bool PressDoor(eng::World& world) {
    eng::Button* door = eng::UIHitTest::FindButton(world, TowerPlaceholder::kEnterButton);
    return door && door->Click();
}

TEST(TowerPlaceholder, TheDoorOpensOnceTheGameHasLoadedAndSendsTheApprenticeOutPrepared) {
    progresstest::GameRun game("");
    // Ten frames bring up the tower but not yet the profile; the two asserts below pin that, or
    // the early press would prove nothing.
    game.Frames(10);
    ASSERT_EQ(game.world.ActiveScene(), scenes::kTower);
    ASSERT_FALSE(game.profile().IsInitialized);
    ASSERT_TRUE(PressDoor(game.world));
    game.Frames(2);
    EXPECT_EQ(game.world.ActiveScene(), scenes::kTower) << "no run before the player's game has loaded";

    // From here the profile is loaded, so the same press must now lead out.
    game.Settle();
    ASSERT_TRUE(game.profile().IsInitialized);
    ASSERT_TRUE(PressDoor(game.world));
    game.Frames(2);
    ASSERT_EQ(game.world.ActiveScene(), scenes::kDungeon);
    const auto& content = progresstest::TestContent();
    ASSERT_FALSE(content.dungeons.empty());
    EXPECT_EQ(game.profile().SelectedDungeonSet, content.dungeons.front()) << "a new player's frontier";
    EXPECT_FALSE(game.profile().EndlessMode);
    // The starting spells and potions go into the run, as the preparation screens would put them.
    EXPECT_EQ(game.spells().PreparedSpellBook->spells.size(), game.spells().spellInventory.UnlockedSpells.size());
    PlayerWizard* player = PlayerWizard::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->spellBook, game.spells().PreparedSpellBook);
    const auto& held = game.inventory().InventoryData.PotionInventory;
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(player->potionBelt[0], held[0]) << "the held potion itself, drunk from the inventory";
    ASSERT_NE(DungeonManager::Instance(), nullptr);
    EXPECT_EQ(DungeonManager::Instance()->ChoosenSet, content.dungeons.front());
}

}  // namespace
