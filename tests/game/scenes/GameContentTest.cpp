#include <gtest/gtest.h>

#include <string>

#include "game/catalogue/Potion.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/Spell.h"
#include "game/catalogue/SpellData.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/scenes/GameContent.h"

namespace {

// Every spell and potion whose content names an action must hold a record of it, or it casts or does nothing.
void ExpectEveryActionBound(const ContentDatabase& content) {
    ASSERT_FALSE(content.spells.empty());
    ASSERT_FALSE(content.potions.empty());
    int named = 0;
    for (const auto& entry : content.spells) {
        const SpellContent* c = content.SpellContentOf(entry->spell->name);
        if (!c || c->action.empty()) continue;
        ++named;
        EXPECT_NE(entry->spell->castAction, nullptr) << "spell " << entry->spell->name << " casts nothing";
    }
    for (const auto& entry : content.potions) {
        const PotionContent* c = content.PotionContentOf(entry->potion->name);
        if (!c || c->action.empty()) continue;
        ++named;
        EXPECT_NE(entry->potion->potionAction, nullptr) << "potion " << entry->potion->name << " does nothing";
    }
    EXPECT_GT(named, 0) << "the content names no action at all";
}

TEST(GameContentTest, TheGamesOwnContentComesWithItsActionsBound) {
    ContentDatabase& content = GameContent::Game();
    ExpectEveryActionBound(content);
    // Asking again hands out the same records: a battle in progress keeps the actions it holds.
    const auto first = content.spells.front()->spell->castAction;
    EXPECT_EQ(&GameContent::Game(), &content);
    EXPECT_EQ(content.spells.front()->spell->castAction, first);
}

TEST(GameContentTest, AFolderNamedOnTheCommandLineIsBoundAsItLoads) {
    ContentDatabase content;
    ASSERT_TRUE(GameContent::Load(content, ContentDatabase::DefaultFolder()));
    ExpectEveryActionBound(content);

    ContentDatabase none;
    EXPECT_FALSE(GameContent::Load(none, ContentDatabase::DefaultFolder() + "/no-such-folder"));
}

}  // namespace
