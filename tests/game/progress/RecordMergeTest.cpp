/*
 * Checks the three-way join of saved records: a base both sides started from, this device's value
 * and the other side's go in, and one joined value comes out. Held counts join by adding both
 * sides' changes to the base, known recipes, spells and endless unlocks by union, and the prepared
 * spells by taking one side's list whole. The last test puts the same joins over encoded text,
 * where a value may also fail to decode. The merge functions get what they work on as arguments,
 * so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/catalogue/StoredForms.h"
#include "game/progress/RecordMerge.h"

using namespace recordmerge;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Fills the ingredient list alone and leaves the rest of the save at its defaults, so comparing
// two results of this helper compares ingredients only.
InventorySave Items(std::vector<ItemSave> ingredients) {
    InventorySave save;
    save.IngredientInventory = std::move(ingredients);
    return save;
}

// The joined count is base + (mine - base) + (theirs - base): 5, 7 and 8 give 5 + 2 + 3 = 10. An
// item missing from a list counts as 0, and one whose total is 0 or less is dropped: 5, 1 and 0
// give 5 - 4 - 5 = -4, so no entry is left. The vectors are compared in order, which fixes the
// order too: my items first, then those found only in theirs.
TEST(RecordMergeTest, HeldCountsAddTheChangesEachSideMade) {
    struct Case {
        const char* what;
        std::vector<ItemSave> base, mine, theirs, joined;
    } cases[] = {
        {"both gained", {{"Moss", 5}}, {{"Moss", 7}}, {{"Moss", 8}}, {{"Moss", 10}}},
        {"one used some, one gained", {{"Moss", 5}}, {{"Moss", 2}}, {{"Moss", 9}}, {{"Moss", 6}}},
        {"one used all, one kept", {{"Moss", 5}}, {}, {{"Moss", 5}}, {}},
        {"both used more than was held", {{"Moss", 5}}, {{"Moss", 1}}, {{"Moss", 0}}, {}},
        {"each found something new, mine first",
         {},
         {{"Owl Feather", 1}},
         {{"Moss", 2}},
         {{"Owl Feather", 1}, {"Moss", 2}}},
        {"the cloud's new item after mine",
         {{"Moss", 1}},
         {{"Moss", 1}, {"Root", 2}},
         {{"Ember", 3}, {"Moss", 1}},
         {{"Moss", 1}, {"Root", 2}, {"Ember", 3}}},
        {"at the limit it stays at the limit", {{"Moss", 1}}, {{"Moss", kMax}}, {{"Moss", kMax}}, {{"Moss", kMax}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MergeInventory(Items(c.base), Items(c.mine), Items(c.theirs)).IngredientInventory, c.joined);
    }
}

TEST(RecordMergeTest, PotionsAreHeldCopiesAndTheShardAndFamiliarListsJoinLikeIngredients) {
    const PotionSave kit{11, "Healing", 1, 30}, bought{22, "Mana", 1, 40}, found{33, "Healing", 2, 30};
    InventorySave base, mine, theirs;
    base.PotionInventory = {kit, kit};
    mine.PotionInventory = {kit, kit, bought};  // bought one
    theirs.PotionInventory = {kit, found};      // drank one copy of the kit's, found another
    base.SpellShardInventory = {{"Fire Shard", 5}};
    mine.SpellShardInventory = {};  // spent on a spell
    theirs.SpellShardInventory = {{"Fire Shard", 6}};
    theirs.FamiliarInventory = {{"Owl", 1}};
    InventorySave joined = MergeInventory(base, mine, theirs);
    // Equal potions are counted as copies of one thing. The kit gives 2 + 0 - 1 = 1 copy, and the
    // bought and found ones each go from 0 to 1. The shards give 5 - 5 + 1 = 1, although my side
    // had none left.
    EXPECT_EQ(joined.PotionInventory, (std::vector<PotionSave>{kit, bought, found}));
    EXPECT_EQ(joined.SpellShardInventory, (std::vector<ItemSave>{{"Fire Shard", 1}}));
    EXPECT_EQ(joined.FamiliarInventory, (std::vector<ItemSave>{{"Owl", 1}}));
}

// Against an empty base each copy is a gain of its own, 0 + 1 + 1 = 2. A union of the two lists
// would lose one.
TEST(RecordMergeTest, TwoEqualCopiesBoughtOnBothSidesAreBothKept) {
    const PotionSave same{7, "Healing", 1, 30};
    InventorySave base, mine, theirs;
    mine.PotionInventory = {same};
    theirs.PotionInventory = {same};
    EXPECT_EQ(MergeInventory(base, mine, theirs).PotionInventory, (std::vector<PotionSave>{same, same}));
}

TEST(RecordMergeTest, RecipesSpellsAndEndlessUnlocksAreTheUnion) {
    InventorySave mine, theirs;
    mine.KnownPotions = {"Healing", "Mana"};
    theirs.KnownPotions = {"Fire Tonic", "Healing"};
    EXPECT_EQ(MergeInventory({}, mine, theirs).KnownPotions,
              (std::vector<std::string>{"Healing", "Mana", "Fire Tonic"}));

    // A spell held by both sides keeps one entry, and its number is not added up like a count:
    // Splash with 0, 2 and 1 stays at 2, not 3, even though the last argument says theirs is the
    // later write.
    SpellSave base{{}, {{"Splash", 0}}};
    SpellSave me{{}, {{"Splash", 2}, {"Shield", 0}}};
    SpellSave them{{}, {{"Fireball", 1}, {"Splash", 1}}};
    EXPECT_EQ(MergeSpells(base, me, them, true).spells,
              (std::vector<SpellSaveData>{{"Splash", 2}, {"Shield", 0}, {"Fireball", 1}}));

    // The lists may differ in length. A stage beyond the end of the shorter one counts as locked
    // there, so the third stage comes from theirs alone.
    EXPECT_EQ(MergeEndlessUnlocks({{true, false}}, {{false, false, true}}).UnlockedStages,
              (std::vector<bool>{true, false, true}));
}

// In the first two cases the side that left the book alone is the later writer, so a join that
// looked only at the time would fail them. The time decides just when both sides changed the book.
TEST(RecordMergeTest, TheSpellBookIsTheSideThatChangedItOrTheLaterWrite) {
    const std::vector<SpellSaveData> was{{"Splash", 0}}, mineBook{{"Shield", 0}}, theirBook{{"Fireball", 0}};
    struct Case {
        const char* what;
        std::vector<SpellSaveData> mine, theirs;
        bool theirsIsLater;
        std::vector<SpellSaveData> book;
    } cases[] = {
        {"only mine changed, theirs later", mineBook, was, true, mineBook},
        {"only theirs changed, mine later", was, theirBook, false, theirBook},
        {"both changed, theirs later", mineBook, theirBook, true, theirBook},
        {"both changed, mine later", mineBook, theirBook, false, mineBook},
    };
    // The same known spells on all sides, covering each book used above, so the prepared list is
    // the only difference between the records.
    const std::vector<SpellSaveData> learned{{"Splash", 0}, {"Shield", 0}, {"Fireball", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MergeSpells({was, learned}, {c.mine, learned}, {c.theirs, learned}, c.theirsIsLater).PreparedSpells,
                  c.book);
    }
}

// Same sum as for items, but the result may be negative when a side already is: 0 - 2 + 1 = -1,
// while 3 - 3 - 3 = -3 is raised to 0. At the ends the true sum does not fit in 32 bits, as in 1 +
// 2 * (kMax - 1), and has to stop at the limit.
TEST(RecordMergeTest, CountsAddBothChangesWithinTheirRange) {
    struct Case {
        int32_t base, mine, theirs, joined;
    } cases[] = {
        {3, 5, 4, 6},
        {3, 0, 4, 1},           // spent here, one gathered there
        {3, 0, 0, 0},           // spent on both sides: not below 0
        {0, -2, 1, -1},         // a side already below 0 stays a possible total
        {1, kMax, kMax, kMax},  // pinned at the limit, never wrapped
        {0, std::numeric_limits<int32_t>::min(), -5, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeCount(c.base, c.mine, c.theirs), c.joined) << c.base << " " << c.mine << " " << c.theirs;
}

// The stored forms as the cloud save service hands them over.
TEST(RecordMergeTest, StoredValuesJoinAndAValueThatDoesNotReadIsNotJoined) {
    const std::string base = EncodeInventorySave(Items({{"Moss", 5}}));
    const std::string mine = EncodeInventorySave(Items({{"Moss", 7}}));
    const std::string theirs = EncodeInventorySave(Items({{"Moss", 8}}));
    std::string unjoined;
    auto joined = MergeStoredInventory(base, mine, theirs, false, &unjoined);
    // An assertion that ends the test, because the next line dereferences the result.
    ASSERT_TRUE(joined);
    EXPECT_EQ(DecodeInventorySave(std::get<std::string>(*joined)), Items({{"Moss", 10}}));
    EXPECT_EQ(unjoined, "");

    // "0" is the inventory that was never stored: an empty base to join against.
    joined = MergeStoredInventory(std::string("0"), mine, theirs, false, &unjoined);
    ASSERT_TRUE(joined);
    EXPECT_EQ(DecodeInventorySave(std::get<std::string>(*joined)), Items({{"Moss", 15}}));

    // A join that leaves a side as it was hands back that side's own text, so nothing looks rewritten.
    joined = MergeStoredInventory(base, base, theirs, false, &unjoined);
    ASSERT_TRUE(joined);
    EXPECT_EQ(std::get<std::string>(*joined), theirs);

    // Emptied so that the text searched for below can only come from the next call.
    unjoined.clear();
    // An unreadable side is left out, not taken for an empty inventory. Taken as empty it would
    // count as five Moss used, and the join would give 5 - 5 + 3 = 3 instead of their 8.
    joined = MergeStoredInventory(base, std::string("not base64!"), theirs, false, &unjoined);
    ASSERT_TRUE(joined);
    EXPECT_EQ(std::get<std::string>(*joined), theirs);
    EXPECT_NE(unjoined.find("this device's \"Inventory\" does not read"), std::string::npos) << unjoined;

    // There is no result when the base does not read, since neither side's changes can be worked
    // out without it, nor when both sides are unreadable.
    EXPECT_FALSE(MergeStoredInventory(std::string("!!"), mine, theirs, false, &unjoined)) << "no base to join against";
    EXPECT_FALSE(MergeStoredSpells(std::string(), std::string("??"), std::string("??"), false, &unjoined));
}

}  // namespace
