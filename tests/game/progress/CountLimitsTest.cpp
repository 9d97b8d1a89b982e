#include <climits>
#include <functional>

#include "game/catalogue/StoredForms.h"
#include "game/catalogue/content/ContentLimits.h"
#include "tests/game/progress/ProgressFixture.h"

using progresstest::ProgressTest;

namespace {

// Counts already at the ends of their range, as long play or a save from elsewhere may leave them: one more
// step must leave them at that end, in the manager and in what is stored, never wrapped to the other end.
class CountLimitsTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        profile = &Manager<PlayerDataManager>("PlayerDataManager");
        inventory = &Manager<InventoryManager>("InventoryManager");
        spells = &Manager<SpellManager>("SpellManager");
        profile->DungeonSetCount = 3;
        Frame();
        profile->UpdateFromCloud({});
        Frame();
    }
    int32_t StoredCount(const std::vector<ItemSave> InventorySave::*list, const std::string& id) const {
        const std::optional<InventorySave> stored = DecodeInventorySave(CloudVariables::Inventory());
        for (const ItemSave& e : stored.value().*list)
            if (e.ID == id) return e.count;
        return 0;
    }
    PlayerDataManager* profile = nullptr;
    InventoryManager* inventory = nullptr;
    SpellManager* spells = nullptr;
};

TEST_F(CountLimitsTest, ProfileCountsStayAtTheirEnds) {
    auto& p = *profile;
    struct Case {
        const char* name;
        std::function<void()> atLimit;
        std::function<void()> step;
        std::function<int32_t()> field;
        std::function<int32_t()> variable;
        int32_t expected;
    } cases[] = {
        // The loot of a run on top of nearly all the crystals a count can hold.
        {"crystals plus loot", [&] { p.AddCrystals(INT_MAX - 200 - p.CrystalCount); }, [&] { p.AddCrystals(500); },
         [&] { return p.CrystalCount; }, [] { return CloudVariables::CrystalCurrency(); }, INT_MAX},
        {"alterna plus a pack", [&] { p.AddAltIngredient(INT_MAX); }, [&] { p.AddAltIngredient(3); },
         [&] { return p.IngredientAlternative; }, [] { return CloudVariables::AlternaCount(); }, INT_MAX},
        {"alterna spent below the lowest",
         [&] {
             p.IngredientAlternative = 0;
             p.RemoveAltIngredient(INT_MAX);
             p.RemoveAltIngredient(1);
         },
         [&] { p.RemoveAltIngredient(1); }, [&] { return p.IngredientAlternative; },
         [] { return CloudVariables::AlternaCount(); }, INT_MIN},
        {"stamina spent below the lowest",
         [&] {
             p.StaminaCount = INT_MIN;
             p.RemoveStamina(0);
         },
         [&] { p.RemoveStamina(1); }, [&] { return p.StaminaCount; }, [] { return CloudVariables::Stamina(); },
         INT_MIN},
        {"map fragments", [&] { p.AddMapFragment(INT_MAX); }, [&] { p.AddMapFragment(1); },
         [&] { return p.MapFragments; }, [] { return CloudVariables::MapFragment(); }, INT_MAX},
        {"unlocked stages",
         [&] {
             p.UnlockedStages = INT_MAX;
             CloudVariables::SetUnlockedStages(INT_MAX);
         },
         [&] { p.UnlockNextStage(); }, [&] { return p.UnlockedStages; },
         [] { return CloudVariables::UnlockedStages(); }, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.atLimit();
        c.step();
        EXPECT_EQ(c.field(), c.expected);
        EXPECT_EQ(c.variable(), c.expected);
        Frame();
    }
}

TEST_F(CountLimitsTest, ItemCountsStayAtTheirEnds) {
    // The fillers pack on top of a stack that is already full.
    inventory->AddItemToInventory(ItemNamed("Moss"), INT_MAX);
    inventory->AddItemToInventory(ItemNamed("Moss"), 4);
    EXPECT_EQ(inventory->InventorySave.IngredientInventory.at(0).count, INT_MAX);
    EXPECT_EQ(StoredCount(&InventorySave::IngredientInventory, "Moss"), INT_MAX);

    // A stored count at the lowest end, taken from once more: the entry goes, nothing wraps to a full stack.
    inventory->AddItemToInventory(ItemNamed("Fire Shard"), 1);
    inventory->InventorySave.SpellShardInventory.at(0).count = INT_MIN;
    inventory->RemoveFromInventory(ItemNamed("Fire Shard"), 2);
    EXPECT_TRUE(inventory->InventorySave.SpellShardInventory.empty());
    EXPECT_TRUE(inventory->InventoryData.SpellShardInventory.empty());
    EXPECT_EQ(StoredCount(&InventorySave::SpellShardInventory, "Fire Shard"), 0);
    EXPECT_EQ(StoredCount(&InventorySave::IngredientInventory, "Moss"), INT_MAX) << "the other stack is untouched";
}

TEST_F(CountLimitsTest, ASpellAtTheTopLevelStaysThereWhenCraftedAgain) {
    spells->UnlockSpell(SpellNamed("Fireball"));
    spells->spellSave.spells.at(0).level = INT_MAX;
    spells->spellInventory.UnlockedSpells.at(0)->level = INT_MAX;
    spells->UnlockSpell(SpellNamed("Fireball"));
    EXPECT_EQ(spells->spellSave.spells.at(0).level, INT_MAX);
    EXPECT_EQ(SpellNamed("Fireball")->level, INT_MAX);
    EXPECT_EQ(DecodeSpellSave(CloudVariables::UnlockedSpells())->spells.at(0).level, INT_MAX);
}

TEST_F(CountLimitsTest, EndlessUnlocksNeverGrowPastTheDungeonBound) {
    const auto stages = [&] { return DecodeEndlessModeUnlock(CloudVariables::DungeonsUnlocked())->UnlockedStages; };
    // A boss of a dungeon whose stage is far past any the content may have: the unlock is refused, not allocated.
    profile->UpdateEndlessUnlock(1'000'000'000, true);
    EXPECT_EQ(stages(), (std::vector<bool>{false, false, false}));
    profile->UpdateEndlessUnlock(contentlimits::kMaxDungeonSets - 1, true);
    ASSERT_EQ(stages().size(), static_cast<size_t>(contentlimits::kMaxDungeonSets));
    EXPECT_TRUE(stages().back());

    // A dungeon count past the bound gives a list of the bound's length, on load and in a new game alike.
    profile->DungeonSetCount = 1'000'000'000;
    profile->EndlessModeUnlocks.reset();
    profile->UpdateEndlessUnlock(0, true);
    EXPECT_EQ(stages().size(), static_cast<size_t>(contentlimits::kMaxDungeonSets));
    profile->UpdateFromCloud({});
    EXPECT_EQ(profile->EndlessModeUnlocks->UnlockedStages.size(), static_cast<size_t>(contentlimits::kMaxDungeonSets));
}

}  // namespace
