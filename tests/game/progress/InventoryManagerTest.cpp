/*
 * Drives an InventoryManager through adds, removals, learned recipes and reloads, and checks that
 * three views of one inventory agree: the working records in InventoryData, the plain entries in
 * InventorySave and the encoded text in CloudVariables. A working list and its saved list are
 * paired by position, so an entry has to enter or leave both together. Changes flow from the
 * manager to the variable and then to a requested save, while UpdateFromCloud runs the other way
 * and resolves stored names against the catalogue. The belt tests add a further variable, which
 * holds only potion names and is matched to held records after the inventory is rebuilt.
 */
#include "engine/Base64.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/StoredForms.h"
#include "game/progress/InventoryManager.h"
#include "tests/game/progress/ProgressFixture.h"

using progresstest::ProgressTest;
using testsupport::LogCapture;

namespace {

class InventoryManagerTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        inv = &Manager<InventoryManager>("InventoryManager");
    }
    // Every change must leave the stored form in "Inventory" and a save requested.
    void ExpectStored() {
        EXPECT_EQ(CloudVariables::Inventory(), inv->StoredForm());
        // This has to be read before the frame below, because stepping the world writes the
        // requested save and clears the flag. That also means the next call starts with no save
        // pending and can't pass on an older request.
        EXPECT_TRUE(service->SavePending());
        Frame();
    }
    // Reduces working records to their names, for checks where order and content matter but the
    // identity of the record does not.
    std::vector<std::string> Names(const std::vector<std::shared_ptr<InventoryItem>>& list) const {
        std::vector<std::string> out;
        for (const auto& i : list) out.push_back(i->ItemName);
        return out;
    }
    InventoryManager* inv = nullptr;
};

TEST_F(InventoryManagerTest, EveryItemTypeGoesToItsListPair) {
    struct Case {
        const char* item;
        // Pointers to members let one loop body look at a different pair of lists per case: the
        // working list and the saved list that must grow together.
        std::vector<std::shared_ptr<InventoryItem>> InventoryData::*working;
        std::vector<ItemSave> InventorySave::*saved;
    };
    const Case cases[] = {
        {"Ember Root", &InventoryData::IngredientInventory, &InventorySave::IngredientInventory},
        {"Moss", &InventoryData::IngredientInventory, &InventorySave::IngredientInventory},
        {"Fire Shard", &InventoryData::SpellShardInventory, &InventorySave::SpellShardInventory},
        {"Boss Key", &InventoryData::SpellShardInventory, &InventorySave::SpellShardInventory},
        {"Owl", &InventoryData::FamiliarInventory, &InventorySave::FamiliarInventory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        inv->AddItemToInventory(ItemNamed(c.item));
        ExpectStored();
        const auto& working = inv->InventoryData.*c.working;
        const auto& saved = inv->InventorySave.*c.saved;
        ASSERT_FALSE(working.empty());
        EXPECT_EQ(working.back(), ItemNamed(c.item)) << "the given record itself, not a copy";
        // The count is 1 for both ingredients and both shards because the names differ: sharing a
        // list doesn't make items stack, only sharing a name does.
        EXPECT_EQ(saved.back(), (ItemSave{c.item, 1}));
        EXPECT_EQ(working.size(), saved.size());
    }
    // An item of the potion kind is never recorded, but the store step still runs.
    inv->AddItemToInventory(ItemNamed("Bottle"), 3);
    ExpectStored();
    // The two entries are Ember Root and Moss from the loop, so the three Bottles left no trace
    // here.
    EXPECT_EQ(inv->InventorySave.IngredientInventory.size(), 2u);
}

TEST_F(InventoryManagerTest, AddingStacksByNameAndRemovingKeepsThePairing) {
    inv->AddItemToInventory(ItemNamed("Ember Root"));
    // The copy has the same name but another address. It must still raise the first entry to 2, so
    // stacking can't depend on comparing pointers.
    auto copy = std::make_shared<InventoryItem>(*ItemNamed("Ember Root"));  // loot hands in copies
    inv->AddItemToInventory(copy);
    inv->AddItemToInventory(ItemNamed("Moss"), 5);
    inv->AddItemToInventory(ItemNamed("Owl"));
    // The working list keeps the record that came first and the copy is not held; only the saved
    // count shows that a second one arrived.
    EXPECT_EQ(inv->InventoryData.IngredientInventory.front(), ItemNamed("Ember Root")) << "first record kept";
    EXPECT_EQ(inv->InventorySave.IngredientInventory, (std::vector<ItemSave>{{"Ember Root", 2}, {"Moss", 5}}));

    // Ember Root goes from 2 to 1 to 0, and at 0 its entry leaves both lists. Moss then moves from
    // position 1 to position 0 in each, which the two checks below confirm.
    inv->RemoveFromInventory(ItemNamed("Ember Root"));
    inv->RemoveFromInventory(ItemNamed("Ember Root"));
    ExpectStored();
    EXPECT_EQ(Names(inv->InventoryData.IngredientInventory), std::vector<std::string>{"Moss"});
    EXPECT_EQ(inv->InventorySave.IngredientInventory, (std::vector<ItemSave>{{"Moss", 5}}));

    inv->RemoveFromInventory(ItemNamed("Moss"), 7);  // more than held: the entries go
    EXPECT_TRUE(inv->InventoryData.IngredientInventory.empty());
    EXPECT_TRUE(inv->InventorySave.IngredientInventory.empty());

    // A partial removal: 2 - 1 leaves 1, so the entry stays with the lower count.
    inv->AddItemToInventory(ItemNamed("Boss Key"), 2);
    inv->RemoveFromInventory(ItemNamed("Boss Key"), 1);
    EXPECT_EQ(inv->InventorySave.SpellShardInventory, (std::vector<ItemSave>{{"Boss Key", 1}}));

    inv->RemoveFromInventory(ItemNamed("Fire Shard"));  // not held: nothing changes, still stored
    ExpectStored();
    EXPECT_EQ(inv->InventorySave.FamiliarInventory, (std::vector<ItemSave>{{"Owl", 1}}));
}

// A count of 0 or below is ignored by both operations, though the store step still runs after the
// adds. The removal matters most: subtracting -4 from 2 would otherwise turn a removal into a gain
// and leave 6 Moss.
TEST_F(InventoryManagerTest, ANonPositiveCountAddsNothing) {
    inv->AddItemToInventory(ItemNamed("Moss"), 0);
    inv->AddItemToInventory(ItemNamed("Moss"), -3);
    ExpectStored();
    EXPECT_TRUE(inv->InventorySave.IngredientInventory.empty());
    inv->AddItemToInventory(ItemNamed("Moss"), 2);
    inv->RemoveFromInventory(ItemNamed("Moss"), -4);
    EXPECT_EQ(inv->InventorySave.IngredientInventory, (std::vector<ItemSave>{{"Moss", 2}}));
}

TEST_F(InventoryManagerTest, PotionsAreFreshCopiesThatNeverStack) {
    // The forced number becomes the potion's GUID, the first field of its saved entry. Both
    // potions get 42 on purpose, so nothing below can tell them apart by GUID.
    world.random.ForceInt(42);
    auto kept = inv->AddItemToInventory(PotionNamed("Healing"), 0);
    world.random.ForceInt(42);
    auto raised = inv->AddItemToInventory(PotionNamed("Healing"), 3);
    ExpectStored();
    ASSERT_TRUE(kept && raised);
    EXPECT_NE(kept, PotionNamed("Healing"));
    EXPECT_NE(kept, raised);
    EXPECT_EQ(kept->level, 2) << "level 0 keeps the catalogue's level";
    EXPECT_EQ(raised->level, 3);
    EXPECT_EQ(inv->InventorySave.PotionInventory,
              (std::vector<PotionSave>{{42, "Healing", 2, 10}, {42, "Healing", 3, 10}}));

    // With equal GUIDs and names, the right potion can only be found by the record itself.
    // Removing the level 3 one must leave the level 2 one in both lists, not simply drop the first
    // match.
    inv->RemoveFromInventory(raised);
    ExpectStored();
    ASSERT_EQ(inv->InventoryData.PotionInventory.size(), 1u);
    EXPECT_EQ(inv->InventoryData.PotionInventory[0], kept);
    EXPECT_EQ(inv->InventorySave.PotionInventory, (std::vector<PotionSave>{{42, "Healing", 2, 10}}));

    // This copy equals the held potion in its fields, GUID included, and still removes nothing.
    // Callers must pass the pointer they got from the inventory or from AddItemToInventory.
    inv->RemoveFromInventory(std::make_shared<Potion>(*kept));  // a look-alike is not the held record
    EXPECT_EQ(inv->InventoryData.PotionInventory.size(), 1u);
}

TEST_F(InventoryManagerTest, LearningARecipeTwiceKeepsOneEntry) {
    inv->AddKnownPotion("Healing Brew");
    inv->AddKnownPotion("Healing Brew");
    ExpectStored();
    EXPECT_EQ(inv->InventorySave.KnownPotions, std::vector<std::string>{"Healing Brew"});
    EXPECT_EQ(inv->InventoryData.KnownPotions, inv->InventorySave.KnownPotions);
}

// The expected texts are literals and don't come from the encoder, so a change in field order,
// spacing or number format fails here even when encoding and decoding still agree with each other.
// Such a change would alter the form in which players' inventories are stored.
TEST_F(InventoryManagerTest, TheStoredFormIsByteExact) {
    EXPECT_EQ(EncodeInventorySave(InventorySave{}),
              "eyJJbmdyZWRpZW50SW52ZW50b3J5IjpbXSwiUG90aW9uSW52ZW50b3J5IjpbXSwiU3BlbGxTaGFyZEludmVudG9yeSI6W10sIkZhbWls"
              "aWFySW52ZW50b3J5IjpbXSwiS25vd25Qb3Rpb25zIjpbXX0=");
    inv->AddItemToInventory(ItemNamed("Ember Root"));
    inv->AddItemToInventory(ItemNamed("Ember Root"));
    inv->AddItemToInventory(ItemNamed("Moss"));
    // Fixed GUIDs, 42 and then 7, make the encoded text repeatable; with freely drawn numbers it
    // would differ from run to run.
    world.random.ForceInt(42);
    inv->AddItemToInventory(PotionNamed("Healing"), 3);
    world.random.ForceInt(7);
    inv->AddItemToInventory(PotionNamed("Mana"), 0);
    inv->AddItemToInventory(ItemNamed("Boss Key"));
    inv->AddKnownPotion("Healing Brew");
    EXPECT_EQ(
        CloudVariables::Inventory(),
        "eyJJbmdyZWRpZW50SW52ZW50b3J5IjpbeyJJRCI6IkVtYmVyIFJvb3QiLCJjb3VudCI6Mn0seyJJRCI6Ik1vc3MiLCJjb3VudCI6MX1dLC"
        "JQb3Rpb25JbnZlbnRvcnkiOlt7IkdVSUQiOjQyLCJJRCI6IkhlYWxpbmciLCJsZXZlbCI6MywiZWZmZWN0aXZlbmVzcyI6MTB9LHsiR1VJ"
        "RCI6NywiSUQiOiJNYW5hIiwibGV2ZWwiOjAsImVmZmVjdGl2ZW5lc3MiOjV9XSwiU3BlbGxTaGFyZEludmVudG9yeSI6W3siSUQiOiJCb3"
        "NzIEtleSIsImNvdW50IjoxfV0sIkZhbWlsaWFySW52ZW50b3J5IjpbXSwiS25vd25Qb3Rpb25zIjpbIkhlYWxpbmcgQnJldyJdfQ==");
}

TEST_F(InventoryManagerTest, AReloadRebuildsEveryListFromTheCatalogue) {
    inv->AddItemToInventory(ItemNamed("Ember Root"), 2);
    world.random.ForceInt(42);
    inv->AddItemToInventory(PotionNamed("Healing"), 3);
    inv->AddItemToInventory(ItemNamed("Owl"));
    inv->AddKnownPotion("Healing Brew");
    auto belt = PotionBelt{{inv->InventoryData.PotionInventory[0]}};
    inv->SetPreparedPotionBelt(belt);
    // Taken before the lists are cleared, as the reference for the reload. The frame after it
    // writes the pending save, so the last check of this test can show that the reload itself
    // requests none.
    const InventorySave before = inv->InventorySave;
    Frame();

    // Emptying both structures proves that what comes back is read from the stored variable and
    // isn't left over in memory.
    inv->InventoryData = {};
    inv->InventorySave = {};
    inv->UpdateFromCloud({});
    EXPECT_EQ(inv->InventorySave, before);
    EXPECT_EQ(inv->InventoryData.IngredientInventory,
              std::vector<std::shared_ptr<InventoryItem>>{ItemNamed("Ember Root")});
    EXPECT_EQ(inv->InventoryData.FamiliarInventory, std::vector<std::shared_ptr<InventoryItem>>{ItemNamed("Owl")});
    ASSERT_EQ(inv->InventoryData.PotionInventory.size(), 1u);
    // The catalogue supplies the potion for the name, but GUID, level and effectiveness must come
    // from the saved entry: the catalogue's Healing has level 2, the stored one level 3.
    const Potion& p = *inv->InventoryData.PotionInventory[0];
    EXPECT_EQ(p.GUID, 42);
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.effectiveness, 10);
    EXPECT_EQ(inv->InventoryData.KnownPotions, std::vector<std::string>{"Healing Brew"});
    EXPECT_EQ(inv->PreparedPotions.potions, std::vector<std::shared_ptr<Potion>>{inv->InventoryData.PotionInventory[0]})
        << "the belt survives a reload, holding the reloaded record";
    EXPECT_FALSE(service->SavePending()) << "a reload stores nothing";
}

// Separates two kinds of value that give no inventory. The first three mean that nothing was
// recorded and pass silently, while the others are damaged and are logged once. In both kinds the
// four Moss already held must survive, because a failed read that emptied the lists could later be
// stored over good data.
TEST_F(InventoryManagerTest, NoRecordValuesAndUnreadableValuesLeaveTheInventoryAlone) {
    inv->AddItemToInventory(ItemNamed("Moss"), 4);
    const InventorySave held = inv->InventorySave;
    const std::string valid = inv->StoredForm();
    struct Case {
        const char* what;
        std::string value;
        bool logged;
    };
    // The damaged values fail at different stages: as Base64, as UTF-8, as JSON, or as the
    // expected shape. Cutting three characters from padded Base64 leaves a length of 4n + 1, which
    // no valid text has. In the UTF-8 case, 0xC3 opens a two-byte sequence and 0x28 can't continue
    // it.
    const Case cases[] = {
        {"the default", "0", false},
        {"the empty-list text", ":[]}", false},
        {"empty", "", false},
        {"random bytes", std::string("\x01\xff\x80garbage\xfe", 11), true},
        {"truncated Base64", valid.substr(0, valid.size() - 3), true},
        {"Base64 of invalid JSON", eng::Base64Encode("{\"IngredientInventory\":[{\"ID\""), true},
        {"Base64 of invalid UTF-8", eng::Base64Encode("{\"KnownPotions\":[\"\xc3\x28\"]}"), true},
        {"JSON of the wrong shape", eng::Base64Encode("{\"IngredientInventory\":5}"), true},
        {"a JSON array", eng::Base64Encode("[1,2,3]"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight to the variable, past the manager, so its lists still hold the Moss
        // when the reload meets the bad value.
        CloudVariables::SetInventory(c.value);
        LogCapture log;
        inv->UpdateFromCloud({});
        EXPECT_EQ(inv->InventorySave, held);
        ASSERT_EQ(inv->InventoryData.IngredientInventory.size(), 1u);
        EXPECT_EQ(log.CountContaining("\"Inventory\""), c.logged ? 1u : 0u);
    }
}

TEST_F(InventoryManagerTest, EntriesTheCatalogueLacksAreDroppedFromBothLists) {
    InventorySave stored;
    stored.IngredientInventory = {{"Ember Root", 1}, {"Retired Herb", 3}, {"Moss", 2}};
    stored.PotionInventory = {{5, "Old Potion", 1, 1}, {6, "Mana", 0, 5}};
    CloudVariables::SetInventory(EncodeInventorySave(stored));
    LogCapture log;
    inv->UpdateFromCloud({});
    // Retired Herb sat at position 1 and Moss at 2. Dropping the herb from both lists puts Moss at
    // 1 in each. Were it dropped from the working list alone, removing Moss at position 1 would
    // take from the herb's saved entry.
    EXPECT_EQ(inv->InventorySave.IngredientInventory, (std::vector<ItemSave>{{"Ember Root", 1}, {"Moss", 2}}));
    EXPECT_EQ(Names(inv->InventoryData.IngredientInventory), (std::vector<std::string>{"Ember Root", "Moss"}));
    EXPECT_EQ(inv->InventorySave.PotionInventory, (std::vector<PotionSave>{{6, "Mana", 0, 5}}));
    EXPECT_EQ(inv->InventoryData.PotionInventory.size(), 1u);
    EXPECT_EQ(log.CountContaining("Retired Herb"), 1u);
    EXPECT_EQ(log.CountContaining("Old Potion"), 1u);

    // Removing by position still hits the right saved entry.
    inv->RemoveFromInventory(ItemNamed("Moss"), 2);
    EXPECT_EQ(inv->InventorySave.IngredientInventory, (std::vector<ItemSave>{{"Ember Root", 1}}));
}

// With no catalogue no name can be resolved, which must not be treated like a catalogue that lacks
// the names: that would drop every entry. The reload gives up instead, logs once and keeps the
// four Moss.
TEST_F(InventoryManagerTest, WithoutACatalogueAReloadKeepsTheInventory) {
    inv->AddItemToInventory(ItemNamed("Moss"), 4);
    world.DestroyImmediate(&catalogue->gameObject());
    LogCapture log;
    inv->UpdateFromCloud({});
    EXPECT_EQ(inv->InventorySave.IngredientInventory, (std::vector<ItemSave>{{"Moss", 4}}));
    EXPECT_EQ(log.CountContaining("\"Inventory\""), 1u);
}

}  // namespace

TEST_F(InventoryManagerTest, DungeonsOfferTheRecipesThisInventoryHasNotLearned) {
    Frame();  // the manager starts and lends its learned list to the dungeons
    // The set is given no inventory; it sees the learned names only through the list lent when the
    // manager started. No frame runs between the calls below, so a newly learned recipe has to
    // count at once: first A is offered, then B, then null when both are known.
    DungeonSet set;
    for (const char* name : {"A", "B"}) {
        auto recipe = std::make_shared<PotionRecipe>();
        recipe->RecipeName = name;
        set.PossibleRecipes.push_back(recipe);
    }
    ASSERT_TRUE(set.GetRecipe());
    EXPECT_EQ(set.GetRecipe()->RecipeName, "A");
    inv->AddKnownPotion("A");
    EXPECT_EQ(set.GetRecipe()->RecipeName, "B");
    inv->AddKnownPotion("B");
    EXPECT_EQ(set.GetRecipe(), nullptr);
}

namespace {

// Adds potions and a chosen belt to the inventory fixture. The belt in play holds pointers to held
// potions, while its stored form is a JSON list of names, so a reload has to find a held record
// for each name again.
class PreparedBeltTest : public InventoryManagerTest {
protected:
    // Two Healing potions and one Mana potion, held and stored.
    void HoldPotions() {
        // The order fixes the positions the tests use: Held()[0] is Healing, Held()[1] is Mana and
        // Held()[2] is the second Healing.
        for (const char* name : {"Healing", "Mana", "Healing"}) inv->AddItemToInventory(PotionNamed(name), 0);
        Frame();
    }
    std::vector<std::string> BeltNames() const {
        std::vector<std::string> out;
        // A belt place may hold null, so it gets a visible text here and is not dereferenced.
        for (const auto& p : inv->PreparedPotions.potions) out.push_back(p ? p->name : "(empty)");
        return out;
    }
    // A reference to the live list, not a snapshot: after a removal or a reload the same index may
    // name another record.
    const std::vector<std::shared_ptr<Potion>>& Held() const { return inv->InventoryData.PotionInventory; }
};

TEST_F(PreparedBeltTest, TheChosenBeltIsStoredByNameAtOnce) {
    HoldPotions();
    EXPECT_EQ(CloudVariables::PreparedPotions(), "") << "no belt chosen yet";
    inv->SetPreparedPotionBelt(PotionBelt{{Held()[1], Held()[2]}});
    EXPECT_EQ(CloudVariables::PreparedPotions(), "[\"Mana\",\"Healing\"]");
    EXPECT_TRUE(service->SavePending());
    Frame();

    // Drinking takes the potion out of the inventory before its belt place is emptied: the stored belt drops it.
    inv->RemoveFromInventory(Held()[1]);
    EXPECT_EQ(CloudVariables::PreparedPotions(), "[\"Healing\"]");
    EXPECT_EQ(inv->PreparedPotions.potions.size(), 2u) << "the belt in play keeps its places during a run";
}

TEST_F(PreparedBeltTest, AReloadRebuildsTheBeltFromTheStoredNamesTolerantly) {
    HoldPotions();
    struct Case {
        const char* what;
        std::string stored;
        std::vector<std::string> belt;
        bool warned;
    };
    // Each name claims one held potion that no earlier name has claimed, out of two Healing and
    // one Mana. In ["Mana","Mana","Healing"] the second Mana finds none left and is skipped
    // without leaving a gap, so the belt is Mana, Healing.
    const Case cases[] = {
        {"names in belt order", "[\"Mana\",\"Healing\"]", {"Mana", "Healing"}, false},
        {"a name twice takes both held potions of it", "[\"Healing\",\"Healing\"]", {"Healing", "Healing"}, false},
        {"a name more often than held", "[\"Mana\",\"Mana\",\"Healing\"]", {"Mana", "Healing"}, false},
        {"names no longer held are passed over", "[\"Elixir\",\"Mana\"]", {"Mana"}, false},
        {"entries that are not names are left out", "[7,null,\"\",\"Mana\",[\"Healing\"]]", {"Mana"}, false},
        {"at most three places", "[\"Mana\",\"Healing\",\"Healing\",\"Mana\"]", {"Mana", "Healing", "Healing"}, false},
        {"the empty text is the empty belt", "", {}, false},
        {"not JSON", "Mana,Healing", {}, true},
        {"JSON that is no list", "{\"Mana\":1}", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a belt with one Healing, so an expected empty belt shows that the
        // old one was replaced. Unreadable belt text therefore empties the belt, unlike unreadable
        // inventory text, which leaves the held items alone. The stored text is set afterwards
        // because this call writes the same variable.
        inv->SetPreparedPotionBelt(PotionBelt{{Held()[0]}});
        Frame();
        CloudVariables::SetPreparedPotions(c.stored);
        LogCapture log;
        inv->UpdateFromCloud({});
        EXPECT_EQ(BeltNames(), c.belt);
        EXPECT_EQ(!log.lines.empty(), c.warned);
        for (const auto& p : inv->PreparedPotions.potions)
            EXPECT_NE(std::find(Held().begin(), Held().end(), p), Held().end()) << "belt entries are held records";
        const auto& belt = inv->PreparedPotions.potions;
        // Matters for ["Healing","Healing"]: names alone can't show whether two potions were taken
        // or the first one twice.
        if (belt.size() >= 2) {
            EXPECT_NE(belt[0], belt[1]) << "one record never takes two places";
        }
    }
}

}  // namespace
