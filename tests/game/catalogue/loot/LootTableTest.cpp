/*
 * Pins down how a roll from 0 to 99 picks a loot entry, and how a dungeon set chooses recipes and
 * loot tables. GetLoot takes its roll from the random source of the current World, so the tests
 * force every roll in turn and count what each entry receives. The recipe tests pass the known
 * names directly or through a static source that all sets share.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/loot/LootTable.h"

namespace {

LootTable Table(std::initializer_list<int> chances) {
    LootTable t;
    int crystals = 1;
    for (int c : chances) {
        Loot l;
        l.Crystals = crystals++;  // tells the entries apart
        l.SpawnChance = c;
        t.loot.push_back(l);
    }
    return t;
}

// Which entry (by position, -1 for none) each roll 0..99 draws, through GetLoot and forced draws.
std::vector<int> DrawEveryRoll(const LootTable& table) {
    // The table is never handed this world, but GetLoot finds it and returns null when there is
    // none, so it must live through the loop.
    eng::World world;
    std::vector<int> drawn;
    for (int roll = 0; roll < 100; ++roll) {
        world.random.ForceInt(roll);
        const Loot* l = table.GetLoot();
        // GetLoot returns a pointer into table.loot, so subtracting the start of the array gives
        // the entry's position.
        drawn.push_back(l ? static_cast<int>(l - table.loot.data()) : -1);
    }
    EXPECT_EQ(world.random.PendingForced(), 0u) << "GetLoot draws exactly one roll";
    return drawn;
}

std::vector<int> Counts(const std::vector<int>& drawn, int entries) {
    std::vector<int> counts(static_cast<size_t>(entries) + 1, 0);  // last slot: none
    for (int d : drawn) ++counts[d < 0 ? static_cast<size_t>(entries) : static_cast<size_t>(d)];
    return counts;
}

TEST(LootTableTest, EveryRollFindsTheFirstEntryWhoseRunningSumReachesIt) {
    // An entry is drawn when the roll is at most the running sum, so the first one gets a roll
    // more than its chance. With {30, 30} the sums are 30 and 60: rolls 0 to 30 draw the first
    // (31), 31 to 60 the second (30), and 61 to 99 nothing (39). By the same rule a leading chance
    // of 0 still wins roll 0.
    struct Case {
        std::initializer_list<int> chances;
        std::vector<int> counts;  // per entry, then "none"
    } cases[] = {
        {{50, 50}, {51, 49, 0}},
        {{0, 100}, {1, 99, 0}},
        {{30, 30}, {31, 30, 39}},
        {{99, 5}, {100, 0, 0}},           // an entry after the sum reached 99 is never drawn
        {{40, 30, 30}, {41, 30, 29, 0}},  // summing to exactly 100 gives the last one chance fewer
        {{}, {100}},
    };
    for (const Case& c : cases) {
        LootTable table = Table(c.chances);
        EXPECT_EQ(Counts(DrawEveryRoll(table), static_cast<int>(table.loot.size())), c.counts);
    }
}

TEST(LootTableTest, RollBoundariesLandOnTheRightEntry) {
    // The running sums are 10, 30 and 100, so 10 and 30 are the last rolls of the first two
    // entries, and 11 and 31 the first of the next.
    LootTable table = Table({10, 20, 70});
    std::vector<int> drawn = DrawEveryRoll(table);
    EXPECT_EQ(drawn[0], 0);
    EXPECT_EQ(drawn[10], 0);
    EXPECT_EQ(drawn[11], 1);
    EXPECT_EQ(drawn[30], 1);
    EXPECT_EQ(drawn[31], 2);
    EXPECT_EQ(drawn[99], 2);
    EXPECT_EQ(table.TotalChance(), 100);
}

TEST(LootTableTest, WithoutAWorldThereIsNoDraw) {
    // No World exists in this test, so GetLoot has nothing to roll with; LootForRoll is given the
    // roll and needs none.
    LootTable table = Table({100});
    EXPECT_EQ(table.GetLoot(), nullptr);
    EXPECT_EQ(table.LootForRoll(42), &table.loot[0]);
}

std::shared_ptr<PotionRecipe> Recipe(const std::string& name) {
    auto r = std::make_shared<PotionRecipe>();
    r->RecipeName = name;
    return r;
}

TEST(DungeonSetTest, GetRecipeOffersTheFirstUnknownRecipeInOrder) {
    DungeonSet set;
    set.PossibleRecipes = {Recipe("A"), Recipe("B"), Recipe("C")};
    std::vector<std::string> known = {"A"};
    EXPECT_EQ(set.GetRecipe(known)->RecipeName, "B");
    known.push_back("B");
    EXPECT_EQ(set.GetRecipe(known)->RecipeName, "C");
    known.push_back("C");
    // Null stands for "nothing left to learn", and equally for a set without recipes, so callers
    // have to check before using the result.
    EXPECT_EQ(set.GetRecipe(known), nullptr);
    EXPECT_EQ(set.GetRecipe({"a", "b"})->RecipeName, "A");  // exact text
    EXPECT_EQ(DungeonSet().GetRecipe(known), nullptr);
}

TEST(DungeonSetTest, GetRecipeReadsTheInventorysLearnedRecipes) {
    DungeonSet set;
    set.PossibleRecipes = {Recipe("A"), Recipe("B")};
    std::vector<std::string> known = {"A"};
    DungeonSet::KnownPotionsSource = [&] { return &known; };
    EXPECT_EQ(set.GetRecipe()->RecipeName, "B");
    // A source that returns null, and no source at all, both count as knowing nothing, so the
    // first recipe is offered.
    DungeonSet::KnownPotionsSource = [] { return nullptr; };
    EXPECT_EQ(set.GetRecipe()->RecipeName, "A");
    // The member is static and outlasts the test, and the first source refers to the local known,
    // so it must not still be installed when the test ends.
    DungeonSet::KnownPotionsSource = nullptr;
    EXPECT_EQ(set.GetRecipe()->RecipeName, "A");
}

TEST(DungeonSetTest, TableForPicksTheTableOfEachLootType) {
    DungeonSet set;
    // All four tables are empty and alike, so only their addresses can tell which one was picked.
    EXPECT_EQ(&set.TableFor(LootType::Basic), &set.BasicLoot);
    EXPECT_EQ(&set.TableFor(LootType::Special), &set.SpecialLoot);
    EXPECT_EQ(&set.TableFor(LootType::Boss), &set.BossLoot);
    EXPECT_EQ(&set.TableFor(LootType::Completion), &set.CompletionLoot);
}

}  // namespace
