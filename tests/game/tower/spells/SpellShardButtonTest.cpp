/*
 * Exercises the spell crafting screen: what a spell costs in shards, what paying does to the
 * inventory, the spell save and the reward panel, and which items are offered. The price table
 * calls the price function on a bare save, with no world behind it. The other tests put shards
 * into the inventory before opening the screen, select a shard by pressing its button, then press
 * the unlock button and read the widgets and both managers. A purchase rebuilds the shard list, so
 * a button pointer must be fetched again after each one.
 */
#include <limits>

#include "game/tower/spells/RuneDiagram.h"
#include "game/tower/spells/SpellShardButton.h"
#include "tests/game/tower/spells/SpellStationFixture.h"

namespace {

using towertest::SpellStationTest;

// A learned spell at level L costs 5 * (L + 1): level 40 gives 5 * 41 = 205. Splash at level 0
// already pays the ordinary 5, so its price of 1 is for learning alone. For the damaged levels the
// formula would overflow or give 5 * (-3 + 1) = -10; the expected prices are the int32 maximum and
// 1.
TEST(SpellShardPrice, LearningCostsFiveSplashOneAndEachUpgradeFiveMore) {
    struct Case {
        const char* spell;
        // No value means the spell has no record in the save, which differs from 0: learned but
        // not yet upgraded.
        std::optional<int32_t> learnedLevel;
        int32_t price;
    } cases[] = {
        {"Fireball", std::nullopt, 5},
        {"Splash", std::nullopt, 1},
        {"Fireball", 0, 5},
        {"Splash", 0, 5},
        {"Fireball", 1, 10},
        {"Fireball", 2, 15},
        {"Gale", 40, 205},
        // A damaged stored level neither wraps around nor makes a step free.
        {"Gale", std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
        {"Gale", -3, 1},
    };
    for (const Case& c : cases) {
        SpellSave save;
        // An unrelated record comes first in each save, so the price has to be looked up by spell
        // name. Reading the first record instead would give 5 * (9 + 1) = 50.
        save.spells = {{"Shield", 9}};
        if (c.learnedLevel) save.spells.push_back({c.spell, *c.learnedLevel});
        EXPECT_EQ(SpellShardButton::Price(c.spell, save), c.price)
            << c.spell << " at " << (c.learnedLevel ? std::to_string(*c.learnedLevel) : "unlearned");
    }
}

class SpellCraftingTest : public SpellStationTest {
protected:
    // Returns null when no button carries the shard. The pointer belongs to the list as it stands
    // now.
    SpellShardButton* Button(SpellPrepUIManager& screen, const std::string& shard) {
        for (SpellShardButton* b : screen.ShardButtons())
            if (b->m_SpellShardItem->ItemName == shard) return b;
        return nullptr;
    }
    bool Red(const SpellShardButton& b) const { return b.m_Count->color == SpellShardButton::kShortOfPrice; }
    // A null reference and an object under an inactive parent both count as not shown, so a
    // negative check also passes when the widget was not built.
    bool Shown(const eng::ObjRef& obj) const { return obj && obj->activeInHierarchy(); }
};

TEST_F(SpellCraftingTest, FiveShardsOfAnUnlearnedSpellLearnItAndTheRewardSaysSo) {
    Grant("Fireball Shard", 5);
    SpellPrepUIManager& screen = OpenCrafting();
    EXPECT_TRUE(Shown(screen.SpellCraftingPanel));
    EXPECT_FALSE(Shown(screen.SpellShardEmptyMSG));
    SpellShardButton* button = Button(screen, "Fireball Shard");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_Count->text, "5/5");
    EXPECT_FALSE(Red(*button));
    EXPECT_FALSE(Shown(screen.SpellShardUnlockButton)) << "nothing is offered before a shard is chosen";

    Press("SpellShard Fireball Shard");
    EXPECT_EQ(screen.SpellShardName->text, "Fireball");
    // An unlearned spell has no level to show; once learned at level 0 the same text reads "+0".
    EXPECT_EQ(screen.SpellShardLevel->text, "");
    EXPECT_TRUE(Shown(screen.SpellShardUnlockButton));
    EXPECT_EQ(screen.SpellShardUnlockText->text, "Learn");
    EXPECT_TRUE(screen.SpellShardRune->showing());

    Press("SpellShardUnlockButton");
    // Held counts from the saved list; the next check looks at the item records, the other half of
    // the inventory. Both must drop the shard together.
    EXPECT_EQ(Held("Fireball Shard"), 0);
    EXPECT_TRUE(inventory->InventoryData.SpellShardInventory.empty()) << "an emptied shard leaves both lists";
    EXPECT_TRUE(screen.ShardButtons().empty());
    EXPECT_TRUE(Shown(screen.SpellShardEmptyMSG));
    // Decoding the cloud variable shows that the purchase reached the stored save and not just the
    // manager's memory. A newly learned spell is stored at level 0.
    EXPECT_EQ(DecodeSpellSave(CloudVariables::UnlockedSpells())->spells, (std::vector<SpellSaveData>{{"Fireball", 0}}));
    EXPECT_EQ(spells->spellInventory.UnlockedSpells.back(), SpellNamed("Fireball")) << "the catalogue's record";
    EXPECT_TRUE(Shown(screen.RewardMenu));
    EXPECT_EQ(screen.RewardSpellName->text, "Fireball");
    EXPECT_EQ(screen.RewardUpgradeText->text, "New spell added");
    EXPECT_EQ(screen.RewardLevel->text, "");
    EXPECT_FALSE(Shown(screen.SpellShardUnlockButton)) << "the rebuilt list starts with nothing selected";
    eng::Transform& card = *screen.RewardMenu->transform().GetChild(0);
    EXPECT_LT(card.localScale.x, 1.0f) << "the reward grows into view";
    // Fifteen frames must be enough for the growth to finish at exactly full size.
    Frames(15);
    EXPECT_FLOAT_EQ(card.localScale.x, 1.0f);
    Press("RewardClose");
    EXPECT_FALSE(Shown(screen.RewardMenu));
}

// One shard is the whole learning price here; any other unlearned spell in the price table would
// still be four short.
TEST_F(SpellCraftingTest, OneShardTeachesSplash) {
    Grant("Splash Shard", 1);
    SpellPrepUIManager& screen = OpenCrafting();
    EXPECT_EQ(Button(screen, "Splash Shard")->m_Count->text, "1/1");
    Press("SpellShard Splash Shard");
    EXPECT_EQ(screen.SpellCost, 1);
    EXPECT_EQ(screen.SpellShardUnlockText->text, "Learn");
    Press("SpellShardUnlockButton");
    EXPECT_EQ(spells->spellSave.spells, (std::vector<SpellSaveData>{{"Splash", 0}}));
}

// Upgrades: the detail shows the level held, the reward the level reached, and the price climbs by five.
TEST_F(SpellCraftingTest, UpgradesClimbInPriceAndTheCountTurnsRedWhenShort) {
    Learn("Fireball");
    // 17 shards pay for two upgrades and then fall short: 17 - 5 = 12, 12 - 10 = 2, and the third
    // step costs 15.
    Grant("Fireball Shard", 17);
    SpellPrepUIManager& screen = OpenCrafting();
    EXPECT_EQ(Button(screen, "Fireball Shard")->m_Count->text, "17/5");
    Press("SpellShard Fireball Shard");
    EXPECT_EQ(screen.SpellShardLevel->text, "+0");
    EXPECT_EQ(screen.SpellShardUnlockText->text, "Upgrade");
    // The reward's level is filled in when the shard is selected, before anything is paid, and has
    // to read the same after the purchase.
    EXPECT_EQ(screen.RewardLevel->text, "+1");
    Press("SpellShardUnlockButton");
    EXPECT_EQ(screen.RewardUpgradeText->text, "Spell upgraded");
    EXPECT_EQ(screen.RewardLevel->text, "+1");
    EXPECT_EQ(spells->spellSave.spells, (std::vector<SpellSaveData>{{"Fireball", 1}}));

    // 12 held against a price of 10: enough, in the template's colour.
    SpellShardButton* button = Button(screen, "Fireball Shard");
    // The button from before the purchase went with the old list, so this one is looked up anew.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_Count->text, "12/10");
    EXPECT_FALSE(Red(*button));
    Press("SpellShard Fireball Shard");
    EXPECT_EQ(screen.SpellShardLevel->text, "+1");
    EXPECT_EQ(screen.RewardLevel->text, "+2");
    EXPECT_EQ(screen.SpellCost, 10);
    // The description is the one of the level held.
    Spell atOne(*SpellNamed("Fireball"));
    // The level is set on a copy, which leaves the catalogue's shared record as the purchase left
    // it.
    atOne.level = 1;
    EXPECT_EQ(screen.SpellShardDescription->text, atOne.Description());
    Press("SpellShardUnlockButton");

    button = Button(screen, "Fireball Shard");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_Count->text, "2/15");
    EXPECT_TRUE(Red(*button));
    Press("SpellShard Fireball Shard");
    EXPECT_FALSE(Shown(screen.SpellShardUnlockButton)) << "too few: no action";
    // Press would fail on a button that is not on screen, so the handler is called directly. It
    // has to check the price itself and not rely on the button being hidden.
    screen.OnClickUnlock();  // even pressed through a stale panel, nothing is paid
    EXPECT_EQ(Held("Fireball Shard"), 2);
    EXPECT_EQ(spells->spellSave.spells, (std::vector<SpellSaveData>{{"Fireball", 2}}));
}

// The empty message depends on what is held and not on the number of buttons: a lone sigil gives
// no button, yet the message stays hidden.
TEST_F(SpellCraftingTest, BossShardsNeverGetAButton) {
    struct Case {
        std::vector<std::pair<const char*, int>> held;
        size_t buttons;
        bool emptyMessage;
    } cases[] = {
        {{}, 0, true},
        {{{"Rat King's Sigil", 1}}, 0, false},  // neither a button nor the message
        {{{"Rat King's Sigil", 2}, {"Gale Shard", 3}}, 1, false},
    };
    for (const Case& c : cases) {
        // The names are checked against the catalogue first, so a misspelt item stops the test
        // here and is not handed to Grant as null.
        for (const auto& [item, count] : c.held) ASSERT_NE(ItemNamed(item), nullptr) << item;
        // The world lives through the whole loop, so records and counts are both cleared or one
        // case's items would show up in the next.
        inventory->InventoryData = {};
        inventory->InventorySave = {};
        for (const auto& [item, count] : c.held) Grant(item, count);
        SpellPrepUIManager& screen = OpenCrafting();
        EXPECT_EQ(screen.ShardButtons().size(), c.buttons);
        EXPECT_EQ(Shown(screen.SpellShardEmptyMSG), c.emptyMessage);
        EXPECT_EQ(Shown(screen.SpellShardHint), !c.emptyMessage) << "the hint asks to tap a shard";
        for (SpellShardButton* b : screen.ShardButtons())
            EXPECT_EQ(b->m_SpellShardItem->ItemType, ItemType::SpellShard);
        // The old screen goes at once, before the next case opens another and overwrites
        // screenObject.
        world.DestroyImmediate(screenObject);
    }
}

TEST_F(SpellCraftingTest, TheFirstOpeningWithShardsShowsTheTutorialOnce) {
    std::vector<std::string> shown;
    profile->hooks.ShowTutorial = [&](const TutorialDefinition& script, std::function<void()> afterTutorial) {
        shown.push_back(script.name);
        afterTutorial();  // the runner calls it when the script ends
    };
    OpenCrafting();
    EXPECT_TRUE(shown.empty()) << "no shards, no tutorial";
    // Opening without shards must leave the flag unset; setting it here would use up the tutorial
    // before the player has anything to craft.
    EXPECT_FALSE(CloudVariables::SpellCraftingInitialized());
    world.DestroyImmediate(screenObject);

    Grant("Gale Shard", 1);
    OpenCrafting();
    EXPECT_EQ(shown, (std::vector<std::string>{"spell_crafting"}));
    EXPECT_TRUE(CloudVariables::SpellCraftingInitialized());
    // Hiding and showing the same screen enables it again with shards still held, so the flag is
    // what keeps the tutorial from a second run.
    screenObject->SetActive(false);
    screenObject->SetActive(true);
    EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
