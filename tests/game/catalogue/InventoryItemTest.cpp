/*
 * Pins how an item record is built and copied, and how the data manager finds items, potions and
 * spells by name. The manager's lists hold shared entries that wrap a record, and a lookup walks
 * such a list and returns a shared pointer to the record inside. A write through that pointer
 * therefore changes the catalogue for later lookups, whereas a copied InventoryItem can be changed
 * on its own. The fixture creates the manager as a component in a fresh world for each test.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/catalogue/DataManager.h"
#include "game/catalogue/InventoryItem.h"

namespace {

TEST(InventoryItemTest, DefaultsAreAnIngredientOfCountOneWithEmptyNameAndUsage) {
    InventoryItem item;
    EXPECT_EQ(item.ItemName, "");
    EXPECT_EQ(item.ItemType, ItemType::Ingredient);
    EXPECT_EQ(item.ItemCount, 1);
    EXPECT_EQ(item.Usage, "");
    EXPECT_EQ(item.ItemIcon, nullptr);
    EXPECT_EQ(item.SFX, nullptr);
    EXPECT_EQ(item.ItemBuyValue, 0);
}

TEST(InventoryItemTest, CopyKeepsTheListedFieldsSharesPicturesAndIsADistinctRecord) {
    // The record stores plain addresses of these locals, so they have to outlive source and copy.
    // Comparing addresses afterwards shows that the copy shares the pictures and the sound and
    // does not duplicate them.
    eng::Sprite icon{"icon"}, backing{"backing"}, use{"use"};
    eng::AudioClip clip{"clip", 0.2f};
    InventoryItem source;
    source.ItemName = "Moonpetal";
    source.ItemType = ItemType::SpellShard;
    source.ItemBuyValue = 12;
    source.ItemSellValue = 4;
    source.ItemCount = 3;
    source.SFX = &clip;
    source.ItemIcon = &icon;
    source.ItemBackgroundIcon = &backing;
    source.UseIcon = &use;
    // The colours differ from the default so that a field the copy leaves out can be told from one
    // it carries.
    source.BackgroundColour = {0.1f, 0.2f, 0.3f, 1};
    source.RarityColour = {1, 0, 0, 1};
    source.Description = "pale";
    source.Usage = "Splash";

    InventoryItem copy(source);
    EXPECT_EQ(copy.ItemName, "Moonpetal");
    EXPECT_EQ(copy.ItemType, ItemType::SpellShard);
    EXPECT_EQ(copy.ItemBuyValue, 12);
    EXPECT_EQ(copy.ItemSellValue, 4);
    EXPECT_EQ(copy.ItemCount, 3);
    EXPECT_EQ(copy.SFX, &clip);
    EXPECT_EQ(copy.ItemIcon, &icon);
    EXPECT_EQ(copy.ItemBackgroundIcon, &backing);
    EXPECT_EQ(copy.BackgroundColour, source.BackgroundColour);
    EXPECT_EQ(copy.Description, "pale");
    EXPECT_EQ(copy.Usage, "Splash");
    // The loot display reads these from the catalogue entry, so a copy does not carry them.
    EXPECT_EQ(copy.UseIcon, nullptr);
    EXPECT_EQ(copy.RarityColour, eng::Color());

    // Name and count are held by value, so changing them in the copy must leave the source at
    // "Moonpetal" and 3.
    copy.ItemName = "Changed";
    copy.ItemCount = 9;
    EXPECT_EQ(source.ItemName, "Moonpetal");
    EXPECT_EQ(source.ItemCount, 3);
}

// A new entry already comes with its Item, so the fields can be filled at once. The buy value
// serves as a mark to tell entries of the same name apart.
std::shared_ptr<ItemDataScriptable> MakeItem(const std::string& name, int buy) {
    auto entry = std::make_shared<ItemDataScriptable>();
    entry->Item->ItemName = name;
    entry->Item->ItemBuyValue = buy;
    return entry;
}

class DataManagerTest : public ::testing::Test {
protected:
    // Must stay declared before manager: members are initialised in order of declaration, and
    // manager is made inside this world.
    eng::World world;
    DataManager* manager = &world.CreateObject("Data")->AddComponent<DataManager>();
};

TEST_F(DataManagerTest, LookupsFindTheFirstExactMatchAndReturnTheCatalogueRecordItself) {
    // Two entries share the name "Moonpetal", and the expected buy value 1 shows that the earlier
    // one wins over 3. Case and trailing spaces count, so "moonpetal" finds 2 and "Moonpetal "
    // finds nothing. An empty name is matched like any other text and finds 4.
    manager->AllItems = {MakeItem("Moonpetal", 1), MakeItem("moonpetal", 2), MakeItem("Moonpetal", 3), MakeItem("", 4)};
    struct Case {
        std::string id;
        int expectedBuy;  // -1: none
    } cases[] = {{"Moonpetal", 1}, {"moonpetal", 2}, {"", 4}, {"Moonpetal ", -1}, {"Glowcap", -1}};
    for (const Case& c : cases) {
        std::shared_ptr<InventoryItem> found = manager->GetItem(c.id);
        if (c.expectedBuy < 0) {
            EXPECT_EQ(found, nullptr) << c.id;
        } else {
            ASSERT_NE(found, nullptr) << c.id;
            EXPECT_EQ(found->ItemBuyValue, c.expectedBuy) << c.id;
        }
    }
    // A change through the returned record is seen by every later lookup: it is the catalogue's own.
    manager->GetItem("Moonpetal")->ItemSellValue = 77;
    EXPECT_EQ(manager->AllItems[0]->Item->ItemSellValue, 77);
    EXPECT_EQ(manager->GetItem("Moonpetal").get(), manager->AllItems[0]->Item.get());
}

TEST_F(DataManagerTest, PotionAndSpellLookupsGoByNameInListOrder) {
    // Both potions carry the same name, so comparing addresses is what shows that the first in the
    // list is returned.
    auto p1 = std::make_shared<PotionDataScriptable>();
    p1->potion->name = "Healing Draught";
    p1->potion->SellValue = 1;
    auto p2 = std::make_shared<PotionDataScriptable>();
    p2->potion->name = "Healing Draught";
    p2->potion->SellValue = 2;
    manager->AllPotions = {p1, p2};
    auto s1 = std::make_shared<SpellData>();
    s1->spell->name = "Splash";
    manager->AllSpells = {s1};

    EXPECT_EQ(manager->GetPotion("Healing Draught").get(), p1->potion.get());
    EXPECT_EQ(manager->GetPotion("Mana Tonic"), nullptr);
    EXPECT_EQ(manager->GetSpell("Splash").get(), s1->spell.get());
    EXPECT_EQ(manager->GetSpell("splash"), nullptr);
    // The level is written through one lookup and read through another, which works only if both
    // return the same record.
    manager->GetSpell("Splash")->level = 3;
    EXPECT_EQ(manager->GetSpell("Splash")->level, 3);
}

// The fixture does nothing beyond adding the component, so that alone must be enough for Instance
// to find it.
TEST_F(DataManagerTest, IsFoundAsTheSceneSingleInstance) { EXPECT_EQ(DataManager::Instance(), manager); }

}  // namespace
