/*
 * Checks what a dungeon event gives the player: the draws from its loot table, the extra that may
 * come on top, where drawn things are stored and how the loot panel lists them. The tests call
 * PickLoot or ShowLoot directly on a running dungeon, except the last, which kills the event and
 * lets the timed sequence play out. Forced rolls are used up in the order given, so the tests also
 * depend on the order in which PickLoot rolls. Two table draws are the base number the expected
 * sizes build on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/dungeon/DungeonManager.h"
#include "game/dungeon/LootIcon.h"
#include "tests/game/dungeon/RunFixture.h"

using runtest::Content;
using testsupport::LogCapture;

namespace {

// An unknown name is reported with EXPECT because ASSERT needs a function that returns void; the
// test then goes on with a null itemData.
Loot ItemLoot(const std::string& name, int chance = 0) {
    Loot l;
    l.itemData = Content().Item(name);
    EXPECT_NE(l.itemData, nullptr) << name;
    l.SpawnChance = chance;
    return l;
}

Loot CrystalLoot(int amount, int chance = 0) {
    Loot l;
    l.Crystals = amount;
    l.SpawnChance = chance;
    return l;
}

class LootTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // GTEST_SKIP in the base SetUp leaves that function alone, so this one has to stop by
        // itself. Without the check StartRun would write through a set that is still null.
        if (IsSkipped()) return;
        StartRun({"Battle"});
    }
    // The cast lets a test rewrite a table in place. set is the fixture's copy of the dungeon and
    // the one the profile selects for the run, so a table changed after StartRun counts from the
    // next PickLoot.
    LootTable& Table(LootType type) { return const_cast<LootTable&>(set->TableFor(type)); }
    int Held(const std::string& name) const {
        int n = 0;
        for (const auto* list :
             {&inventory->InventorySave.IngredientInventory, &inventory->InventorySave.SpellShardInventory})
            for (const ItemSave& s : *list)
                if (s.ID == name) n += s.count;
        return n;
    }
    static std::vector<std::string> Names(const std::vector<Loot>& loot) {
        std::vector<std::string> names;
        for (const Loot& l : loot) names.push_back(LootIcon::NameOf(l));
        return names;
    }
};

TEST_F(LootTest, MapFragmentsComeOnlyFromTheFrontierDungeon) {
    struct Case {
        const char* what;
        LootType type;
        int unlockedStages;
        int extraRoll;  // -1: the type makes no roll
        bool fragment;
    };
    const Case cases[] = {
        {"boss, frontier", LootType::Boss, 0, -1, true},
        {"boss, an older dungeon", LootType::Boss, 1, -1, false},
        {"completion, frontier", LootType::Completion, 0, -1, true},
        {"special, frontier, roll 10", LootType::Special, 0, 10, true},
        {"special, frontier, roll 11", LootType::Special, 0, 11, false},
        {"special, older dungeon, roll 0", LootType::Special, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One entry of chance 100 makes the table draws certain whatever they roll, so the size
        // and the first entry depend on the extra alone.
        Table(c.type).loot = {CrystalLoot(5, 100)};
        profile->UnlockedStages = c.unlockedStages;
        const int fragmentsBefore = profile->MapFragments;
        // The forced value goes to the next roll, which has to be the extra's: PickLoot decides
        // the extra before it draws from the table. Types without such a roll get no forced value,
        // since a table draw would use it up instead.
        if (c.extraRoll >= 0) world.random.ForceInt(c.extraRoll);
        std::vector<Loot> loot = run->PickLoot(c.type);
        ASSERT_EQ(loot.size(), c.fragment ? 3u : 2u);
        EXPECT_EQ(LootIcon::NameOf(loot.front()), c.fragment ? "Map Fragment" : "5 Crystals") << "the extra first";
        EXPECT_EQ(profile->MapFragments, fragmentsBefore + (c.fragment ? 1 : 0));
    }
}

TEST_F(LootTest, ABasicEventsExtraRollTeachesTheNextRecipeOnRollsUpToTen) {
    Table(LootType::Basic).loot = {CrystalLoot(10, 100)};
    ASSERT_GE(set->PossibleRecipes.size(), 2u);
    world.random.ForceInt(11);
    EXPECT_EQ(run->PickLoot(LootType::Basic).size(), 2u) << "roll 11: no recipe";

    world.random.ForceInt(10);
    std::vector<Loot> first = run->PickLoot(LootType::Basic);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_NE(first[0].RecipeToAdd, nullptr);
    EXPECT_EQ(first[0].RecipeToAdd, set->PossibleRecipes[0]);
    const std::string potion = set->PossibleRecipes[0]->ResultingPotion->potion->name;
    const auto& known = inventory->InventorySave.KnownPotions;
    EXPECT_NE(std::find(known.begin(), known.end(), potion), known.end()) << "known at once";

    world.random.ForceInt(0);
    std::vector<Loot> second = run->PickLoot(LootType::Basic);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].RecipeToAdd, set->PossibleRecipes[1]) << "the next Basic event offers the next recipe";
}

TEST_F(LootTest, OneEventGivesAtMostOneBossShardAndAShardOnlyTableEndsItsDraw) {
    Table(LootType::Boss).loot = {ItemLoot("Rat King's Sigil", 50), CrystalLoot(7, 50)};
    profile->UnlockedStages = 3;  // no fragment: only the two draws
    // The sigil and the crystals have 50 each: 10, 20 and 30 fall in the sigil's half, 90 in the
    // crystals'. Roll 10 gives the sigil, 20 and 30 give it again and are dropped, and 90 ends the
    // second draw with 7 crystals.
    for (int roll : {10, 20, 30, 90}) world.random.ForceInt(roll);
    std::vector<Loot> loot = run->PickLoot(LootType::Boss);
    EXPECT_EQ(Names(loot), (std::vector<std::string>{"Rat King's Sigil", "7 Crystals"}))
        << "the second draw is made again until it gives something else";
    EXPECT_EQ(Held("Rat King's Sigil"), 1);

    // Every redraw from this table would give the sigil again, so the second draw has to give up,
    // leaving one entry and one log line. The limit holds within a single PickLoot: this call
    // still grants a sigil to a player who has one from the call before, hence 2 held.
    Table(LootType::Boss).loot = {ItemLoot("Rat King's Sigil", 100)};
    LogCapture log;
    loot = run->PickLoot(LootType::Boss);
    EXPECT_EQ(Names(loot), (std::vector<std::string>{"Rat King's Sigil"})) << "the second draw gives nothing";
    EXPECT_EQ(log.CountContaining("gave a second boss shard"), 1u);
    EXPECT_EQ(Held("Rat King's Sigil"), 2);
}

// What a familiar bought in the shop does: one more draw from a boss's table, none from the others.
TEST_F(LootTest, AFamiliarHeldAddsADrawToABossHoardOnly) {
    profile->UnlockedStages = 3;  // no fragment: only the draws
    for (LootType type : {LootType::Boss, LootType::Special}) Table(type).loot = {CrystalLoot(7, 100)};
    EXPECT_EQ(run->PickLoot(LootType::Boss).size(), 2u) << "no familiar yet";
    inventory->AddItemToInventory(Content().Item("Ink Owl")->Item, 1);
    EXPECT_EQ(run->PickLoot(LootType::Boss).size(), 3u);
    world.random.ForceInt(50);  // the special event's fragment roll misses
    EXPECT_EQ(run->PickLoot(LootType::Special).size(), 2u);
}

TEST_F(LootTest, GrantsGoToTheInventoryAndProfileAsDrawn) {
    profile->UnlockedStages = 3;
    Loot potion;
    potion.potionData = Content().PotionEntry("Healing Draught");
    ASSERT_NE(potion.potionData, nullptr);
    potion.SpawnChance = 100;
    Table(LootType::Boss).loot = {potion};
    const size_t before = inventory->InventoryData.PotionInventory.size();
    // Each time: the table roll, the level, the copy's GUID.
    for (int roll : {0, 3, 100, 0, 9, 200}) world.random.ForceInt(roll);
    // Two draws use three rolls each: 0 picks the potion, 3 becomes its level and 100 goes into
    // its GUID, then 0, 9 and 200 do the same for the second. One roll more or less in PickLoot
    // would shift the rest and change the levels.
    run->PickLoot(LootType::Boss);
    const auto& held = inventory->InventoryData.PotionInventory;
    ASSERT_EQ(held.size(), before + 2);
    EXPECT_EQ(held[before]->level, 3);
    EXPECT_EQ(held[before + 1]->level, 9);
    EXPECT_NE(held[before], held[before + 1]) << "two potions, each its own copy";
    // The held potion must be another object than the catalogue's, or the level rolled for it
    // would be written into the shared content.
    EXPECT_NE(held[before], potion.potionData->potion);

    Loot fragments;
    fragments.MapFragment = 2;
    fragments.SpawnChance = 100;
    Table(LootType::Boss).loot = {fragments};
    const int fragmentsBefore = profile->MapFragments;
    const int crystalsBefore = profile->CrystalCount;
    std::vector<Loot> loot = run->PickLoot(LootType::Boss);
    EXPECT_EQ(profile->MapFragments, fragmentsBefore + 4);
    EXPECT_EQ(Names(loot), (std::vector<std::string>{"Map Fragment", "Map Fragment"})) << "whatever the amount";

    Table(LootType::Boss).loot = {CrystalLoot(25, 100)};
    loot = run->PickLoot(LootType::Boss);
    EXPECT_EQ(profile->CrystalCount, crystalsBefore + 50);
    EXPECT_EQ(CloudVariables::CrystalCurrency(), profile->CrystalCount);
    EXPECT_EQ(LootIcon::NameOf(loot[0]), "25 Crystals");
}

TEST_F(LootTest, ThePanelShowsEachThingWithItsNameAndTintAndOnlyTheNewEntries) {
    Loot shard = ItemLoot("Fireball Shard");
    Loot ingredient = ItemLoot("Moonpetal");
    run->ShowLoot({shard, ingredient, CrystalLoot(25)});
    ASSERT_TRUE(LootShown());
    EXPECT_EQ(PanelNames(), (std::vector<std::string>{"Fireball Shard", "Moonpetal", "25 Crystals"}));

    std::vector<LootIcon*> icons;
    for (eng::Transform* child : run->m_LootParent->transform().children())
        icons.push_back(child->gameObject().GetComponent<LootIcon>());
    ASSERT_EQ(icons.size(), 3u);
    const InventoryItem& fireball = *shard.itemData->Item;
    EXPECT_EQ(icons[0]->SpellshardColourBackground->color, fireball.BackgroundColour) << "a shard's own colour";
    EXPECT_EQ(icons[0]->Backgrounds[0]->color, fireball.RarityColour);
    EXPECT_EQ(icons[0]->MainIcon->sprite, fireball.ItemIcon);
    EXPECT_EQ(icons[1]->SpellshardColourBackground->color, icons[1]->NonSpellshardColour);
    EXPECT_EQ(icons[2]->SpellshardColourBackground->color, icons[2]->NonSpellshardColour);
    EXPECT_EQ(icons[2]->Backgrounds[0]->color, icons[2]->CrystalRarityColour);
    EXPECT_EQ(icons[2]->MainIcon->sprite, icons[2]->CrystalIcon);
    EXPECT_EQ(icons[2]->UseIcon->sprite, icons[2]->ShopUseIcon);

    Loot fragment;
    fragment.MapFragment = 1;
    run->ShowLoot({fragment});
    EXPECT_EQ(PanelNames(), (std::vector<std::string>{"Map Fragment"})) << "a second panel shows only its own entries";

    // A recipe is named like the potion it makes: its entry says it is the recipe, not a potion.
    ASSERT_FALSE(set->PossibleRecipes.empty());
    Loot recipe;
    recipe.RecipeToAdd = set->PossibleRecipes[0];
    Loot potion;
    potion.potionData = recipe.RecipeToAdd->ResultingPotion;
    run->ShowLoot({recipe, potion});
    const std::string name = recipe.RecipeToAdd->RecipeName;
    EXPECT_EQ(PanelNames(), (std::vector<std::string>{"Recipe: " + name, potion.potionData->potion->name}));
}

TEST_F(LootTest, TheChestComesTwoSecondsAfterTheClearAndThePanelOneSecondLaterUnlessThePlayerDied) {
    Table(LootType::Basic).loot = {CrystalLoot(10, 100)};
    KillEvent();
    // The chest is due at 1.62 + 2 = 3.62 s and the panel at 4.62 s. The steps stop at 3.52, 3.72,
    // 4.52 and 4.72 s, a tenth of a second on either side of each moment.
    Seconds(1.62f + 1.9f);
    EXPECT_EQ(run->m_SpawnedChest.get(), nullptr);
    Seconds(0.2f);
    ASSERT_NE(run->m_SpawnedChest.get(), nullptr);
    EXPECT_EQ(run->m_SpawnedChest->name(), "Basic Chest");
    EXPECT_FALSE(LootShown());
    const int crystals = profile->CrystalCount;
    Seconds(0.8f);
    EXPECT_EQ(profile->CrystalCount, crystals) << "nothing is granted before the panel opens";
    Seconds(0.2f);
    EXPECT_TRUE(LootShown());
    // Two draws of 10. The recipe roll is not forced here, but a recipe joining the loot would not
    // change the crystals.
    EXPECT_EQ(profile->CrystalCount, crystals + 20);

    StartRun({"Battle"});
    run->FailFadeTime = 10;  // the run stays on screen past the moment the loot was due
    KillEvent();
    // At 2 s the event has cleared (1.62 s) and the chest is not due until 3.62 s, so the death
    // falls in between. The 3 s that follow end at 5 s, past the 4.62 s at which the panel would
    // have opened.
    Seconds(2);
    player->health = 1;
    player->Damage(1e7f, Element::Arcane);
    const int before = profile->CrystalCount;
    Seconds(3);
    EXPECT_FALSE(LootShown());
    EXPECT_EQ(run->m_SpawnedChest.get(), nullptr);
    EXPECT_EQ(profile->CrystalCount, before) << "the loot of an event is lost with the player";
}

}  // namespace
