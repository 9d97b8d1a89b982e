/*
 * Runs the shop screen against in-memory services and follows each purchase or sale from the
 * button to its effects. A press or a direct call to ConfirmTransaction puts a question in the
 * shared dialog, and nothing is charged or sold until PositiveConfirmation answers it. After that
 * the tests compare the crystals, the saved values, the inventory and the recorded events. Other
 * tests cover the layout of tabs and tiles, the pack window, the rules for which products may be
 * offered, and the tutorial of the first visit.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/CloudVariables.h"
#include "game/tower/shop/PackItem.h"
#include "game/tower/shop/PackOpenerManager.h"
#include "game/tower/shop/ProductButton.h"
#include "game/tower/shop/ShopCategoryButton.h"
#include "game/tower/shop/ShopItemButton.h"
#include "game/tower/shop/ShopSection.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/tower/shop/purchases/PurchaseAlterna.h"
#include "game/tower/shop/purchases/PurchaseCrystals.h"
#include "game/tower/shop/purchases/PurchaseItemBundle.h"
#include "game/tower/shop/purchases/PurchasePotionBundle.h"
#include "game/ui/ConfirmationMessage.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/WidgetParts.h"
#include "services/AnalyticsService.h"
#include "tests/game/tower/TowerFixture.h"

namespace {

// The shop screen in a tower world with the shared dialog, the crystal counter and the play statistics kept in
// memory. The shop's tutorial counts as seen unless a test opens the shop for the first time.
class ShopTest : public towertest::TowerTest {
protected:
    // The base fixture goes first because the world and the profile used below come from it.
    // Dialog, cover and text are wired by hand, as is the animator whose triggers the tests read.
    void SetUp() override {
        TowerTest::SetUp();
        eng::GameObject* dialogObj = world.CreateObject("Dialog");
        dialog = &dialogObj->AddComponent<ConfirmationMessage>();
        eng::GameObject* cover = widgets::Widget(world, "DialogCover", dialogObj, widgets::Stretch());
        dialog->ConfirmationObject = cover;
        dialog->m_MessageText =
            &widgets::Caption(widgets::Widget(world, "DialogText", cover, widgets::Stretch()), "", 40);
        // The cover starts hidden, so no dialog shows until a purchase or sale asks something.
        cover->SetActive(false);
        eng::GameObject* menusObj = world.CreateObject("Menus");
        menus = &menusObj->AddComponent<GameUIManager>();
        menus->CrystalAnimator = &menusObj->AddComponent<eng::Animator>();
        profile->CrystalCount = 1000;
    }

    ShopUIManager& Open(bool firstTime = false) {
        // The flag is written before the screen opens, as opening is what decides whether the
        // tutorial plays.
        CloudVariables::SetShopInitialized(!firstTime);
        EXPECT_NE(TowerScreens::Open(world, "shop"), nullptr);
        Step();
        return *ShopUIManager::Instance();
    }
    void Tab(const std::string& key) {
        ASSERT_TRUE(Press(ShopCategoryButton::kPrefix + key)) << key;
        Step();
    }
    std::string Text(const std::string& name) const {
        eng::GameObject* obj = Find(name);
        const eng::Text* t = obj ? obj->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<hidden>";
    }
    // Looks only below the given parent, because every sale button has children with the same
    // names. A missing or inactive text gives "<hidden>", which keeps it apart from one that is
    // shown but empty, such as the potency of a plain item.
    std::string TextIn(const std::string& parent, const std::string& child) const {
        eng::GameObject* p = Find(parent);
        if (!p) return "<hidden>";
        std::vector<eng::Text*> texts;
        p->GetComponentsInChildren(texts);
        for (eng::Text* t : texts)
            if (t->gameObject().name() == child && t->gameObject().activeInHierarchy()) return t->text;
        return "<hidden>";
    }
    std::string Message() const { return dialog->m_MessageText->text; }
    // Also checks the shape of each recorded event: a fixed name and exactly one parameter. The
    // identifiers come back in the order of purchase, so a test can compare them directly with its
    // own list.
    std::vector<std::string> Purchases() const {
        std::vector<std::string> ids;
        for (const svc::AnalyticsEvent& e : analytics.events()) {
            EXPECT_EQ(e.name, "secret_found");
            EXPECT_EQ(e.params.size(), 1u);
            if (e.params.count("Purchased_Item")) ids.push_back(e.params.at("Purchased_Item").get<std::string>());
        }
        return ids;
    }
    // Counts entries by name; each potion has its own entry, so two of the same kind count as 2.
    int HeldPotions(const std::string& name) const {
        int n = 0;
        for (const auto& p : inventory->InventoryData.PotionInventory) n += p->name == name;
        return n;
    }
    // The identifier doubles as the title, which is why the dialog's question and the tile show
    // it. The price may have a fraction.
    static std::shared_ptr<ProductData> Product(const std::string& id, float price, std::shared_ptr<IAPAction> action) {
        auto p = std::make_shared<ProductData>();
        p->ProductID = id;
        p->StoreTitle = id;
        p->CrystalBuyPrice = price;
        p->ProductCount = "x1";
        p->ProductAction = std::move(action);
        return p;
    }
    static std::shared_ptr<IAPAction> Alterna(int amount) {
        auto a = std::make_shared<PurchaseAlterna>();
        a->AlternaToAdd = amount;
        return a;
    }
    // A product of one section of its own, shown as the shop's only category.
    ProductButton* ShowAlone(ShopUIManager& shop, const std::shared_ptr<ProductData>& product) {
        ProductDataList list;
        list.Sections.push_back({"Test", nullptr, {product}});
        // The shop's own list is replaced before the tab is pressed, because the press builds the
        // tiles from it. The result is null if the tile was not found, so callers check it first.
        shop.m_IngredientsProductList = list;
        Tab(ShopUIManager::kIngredients);
        eng::GameObject* tile = Find(ProductButton::kPrefix + product->ProductID);
        return tile ? tile->GetComponent<ProductButton>() : nullptr;
    }

    svc::LocalAnalytics analytics;
    ConfirmationMessage* dialog = nullptr;
    GameUIManager* menus = nullptr;
};

TEST_F(ShopTest, EachTabShowsItsCategoryWithItsTitleAndOnlyItsOwnTabIsLit) {
    ShopUIManager& shop = Open();
    EXPECT_EQ(shop.currentCategory(), ShopUIManager::kIngredients) << "the first tab on opening";
    struct Case {
        const char* key;
        const char* title;
        bool products;
    };
    // Ingredients is already showing on opening, so it stands last: each press is then a real
    // change, and the unknown key after the loop has a known category to leave in place.
    const Case cases[] = {{"Spellshards", "Spellshard packs", true},
                          {"Familiars", "Cash Shop", true},
                          {"Potion", "Potion packs", true},
                          {"Sell", "Sell", false},
                          {"Ingredients", "Ingredient packs", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Tab(c.key);
        EXPECT_EQ(shop.currentCategory(), c.key);
        EXPECT_EQ(shop.m_CategoryTitle->text, c.title);
        EXPECT_EQ(Shown("ProductView"), c.products);
        EXPECT_EQ(Shown("SellView"), !c.products);
        for (const std::string& key : ShopUIManager::CategoryKeys()) {
            const eng::Image* tab = Find(ShopCategoryButton::kPrefix + key)->GetComponent<eng::Image>();
            EXPECT_EQ(tab->color, key == c.key ? shop.m_SelectedColour : shop.m_UnSelectedColour) << key;
        }
        // The Sell tab lists what the player holds and has no product list to count.
        if (!c.products) continue;
        // Every product of the category's sections has its tile, and nothing of another category stays.
        size_t expected = 0;
        for (const SectionList& s : shop.ProductList(c.key)->Sections) expected += s.ProductIDS.size();
        std::vector<ProductButton*> tiles;
        world.FindAll<ProductButton>(tiles);
        size_t live = 0;
        // Tiles of the previous category can still be found while they wait for destruction, so
        // only those that are active and not about to go are counted.
        for (ProductButton* t : tiles) live += !t->gameObject().destroyPending() && t->gameObject().activeInHierarchy();
        EXPECT_EQ(live, expected);
        // Without this, a category with no products and no tiles would pass as equal.
        EXPECT_GT(expected, 0u);
    }
    // A key that names no category changes nothing further.
    shop.ShowShopCategory("Trinkets", nullptr);
    EXPECT_EQ(shop.currentCategory(), ShopUIManager::kIngredients);
}

TEST_F(ShopTest, TilesGoThreeToARowAndTheSecondRowShowsOnlyWhenNeeded) {
    ShopUIManager& shop = Open();
    // Three tiles fill the first row exactly and leave the second empty and inactive; five put two
    // into the second. In the second round the Potion tab is already current, so pressing it again
    // must rebuild the section from the changed list.
    for (int count : {3, 5}) {
        SCOPED_TRACE(count);
        SectionList section{"Shelf", nullptr, {}};
        for (int i = 0; i < count; ++i) section.ProductIDS.push_back(Product("p" + std::to_string(i), 1, Alterna(1)));
        shop.m_PotionProductList.Sections = {section};
        Tab(ShopUIManager::kPotion);
        std::vector<ShopSection*> sections;
        world.FindAll<ShopSection>(sections);
        ShopSection* shown = nullptr;
        // The section of the earlier round may still be waiting for destruction, so it is passed
        // over.
        for (ShopSection* s : sections)
            if (!s->gameObject().destroyPending() && s->gameObject().activeInHierarchy()) shown = s;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->m_SectionTitle->text, "Shelf");
        EXPECT_EQ(shown->m_FirstRow->transform().children().size(), 3u);
        EXPECT_EQ(shown->m_SecondRow->transform().children().size(), static_cast<size_t>(count - 3));
        EXPECT_EQ(shown->m_SecondRow->activeSelf(), count > 3);
    }
}

// The price of 12.5 is used in two ways. The check for enough crystals compares with the full
// 12.5, so 12 is refused and 13 accepted, while the charge drops the fraction and takes 12,
// leaving 1.
TEST_F(ShopTest, AFractionalPriceShowsAsItIsIsRefusedBelowItAndChargesTheWholeCrystals) {
    ShopUIManager& shop = Open();
    const int alterna = profile->IngredientAlternative;
    ProductButton* tile = ShowAlone(shop, Product("phial", 12.5f, Alterna(2)));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->m_ProductCost->text, "12.5");
    EXPECT_EQ(tile->m_ProductName->text, "phial");

    profile->CrystalCount = 12;
    ASSERT_TRUE(Press(ProductButton::kPrefix + std::string("phial")));
    EXPECT_TRUE(dialog->Showing());
    EXPECT_TRUE(dialog->isWarning());
    EXPECT_EQ(Message(), "Insufficent Crystals for Purchase.");
    // The same answer method serves warnings and questions, so a warning must not leave a purchase
    // behind it that this call would carry out.
    dialog->PositiveConfirmation();
    EXPECT_EQ(profile->CrystalCount, 12) << "the warning's button only closes it";
    EXPECT_EQ(profile->IngredientAlternative, alterna);
    EXPECT_TRUE(analytics.events().empty());

    profile->CrystalCount = 13;
    ASSERT_TRUE(Press(ProductButton::kPrefix + std::string("phial")));
    EXPECT_FALSE(dialog->isWarning());
    EXPECT_EQ(Message(), "Buy phial (x1) for 12 crystals?") << "the question names the product and what it charges";
    dialog->PositiveConfirmation();
    EXPECT_EQ(profile->CrystalCount, 1) << "12.5 charges 12";
    EXPECT_EQ(CloudVariables::CrystalCurrency(), 1);
    EXPECT_EQ(profile->IngredientAlternative, alterna + 2);
    EXPECT_EQ(Purchases(), std::vector<std::string>{"phial"});
    EXPECT_TRUE(menus->CrystalAnimator->IsTriggerSet("RemoveCrystals"));

    // Exactly the price held is affordable.
    profile->CrystalCount = 12;
    // With a whole price, holding exactly that many crystals is enough, and the purchase may bring
    // the count down to 0.
    shop.ConfirmTransaction(Product("even", 12, Alterna(1)));
    EXPECT_FALSE(dialog->isWarning());
    dialog->PositiveConfirmation();
    EXPECT_EQ(profile->CrystalCount, 0);
}

TEST_F(ShopTest, EveryProductOfTheShopIsBoughtForItsPriceAndToldToThePlayStatistics) {
    ShopUIManager& shop = Open();
    // All products are bought in a row from this one sum. It has to cover them all, since a
    // refused purchase would leave the crystals and the list of events short.
    profile->CrystalCount = 5000;
    std::vector<std::string> bought;
    for (const std::string& key : ShopUIManager::CategoryKeys()) {
        const ProductDataList* list = shop.ProductList(key);
        // The Sell category has no product list and is skipped.
        if (!list) continue;
        for (const SectionList& section : list->Sections) {
            for (const auto& product : section.ProductIDS) {
                SCOPED_TRACE(product->ProductID);
                const int before = profile->CrystalCount;
                // A product that gives crystals also changes the count being checked, so its gain
                // is added to the expected value: before, minus the charge, plus the gain.
                const bool givesCrystals = dynamic_cast<PurchaseCrystals*>(product->ProductAction.get()) != nullptr;
                shop.ConfirmTransaction(product);
                dialog->PositiveConfirmation();
                bought.push_back(product->ProductID);
                const int gain =
                    givesCrystals ? static_cast<PurchaseCrystals&>(*product->ProductAction).CrystalsToAdd : 0;
                EXPECT_EQ(profile->CrystalCount, before - product->Charge() + gain);
                if (auto* bundle = dynamic_cast<PurchaseItemBundle*>(product->ProductAction.get())) {
                    // The pack window must list one entry for each draw of the bundle just bought,
                    // with nothing left over from an earlier pack.
                    EXPECT_EQ(PackOpenerManager::Instance()->EntryNames().size(),
                              static_cast<size_t>(bundle->ItemCountInBundle));
                }
                Step();
            }
        }
    }
    // The events must match the purchases one for one and in the same order, so a product reported
    // twice or not at all is noticed.
    EXPECT_EQ(Purchases(), bought);
    EXPECT_GE(bought.size(), 10u) << "the shop's own products";
}

// Four roots at 5 crystals each are held. Three are sold for 15 in the first sale, and the last
// one for 5 in the second, so the crystals end 20 above the start.
TEST_F(ShopTest, TheSaleAmountWrapsBothWaysAndTheSaleNeverTakesMoreThanIsHeld) {
    auto root = std::make_shared<InventoryItem>();
    root->ItemName = "Test Root";
    root->ItemSellValue = 5;
    inventory->AddItemToInventory(root, 4);
    ShopUIManager& shop = Open();
    Tab(ShopUIManager::kSell);
    EXPECT_EQ(TextIn("Sell_Test Root", "ItemCount"), "4");
    EXPECT_EQ(TextIn("Sell_Test Root", "PriceText"), "5");
    // A plain item has a potency text too, but it stays empty.
    EXPECT_EQ(TextIn("Sell_Test Root", "PotionPotency"), "");

    ASSERT_TRUE(Press("Sell_Test Root"));
    EXPECT_TRUE(Shown("SellAmountPanel"));
    EXPECT_EQ(shop.m_SellMax, 4);
    EXPECT_EQ(shop.m_SellCountText->text, "1");
    std::vector<std::string> seen;
    // The amount starts at 1 and runs 2, 3, 4; the fourth press goes past the held count and
    // returns to 1.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Press(ShopUIManager::kSellMore));
        seen.push_back(shop.m_SellCountText->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "3", "4", "1"}));
    ASSERT_TRUE(Press(ShopUIManager::kSellLess));
    EXPECT_EQ(shop.m_SellCountText->text, "4") << "from 1, minus wraps to the held count";
    ASSERT_TRUE(Press(ShopUIManager::kSellLess));
    EXPECT_EQ(shop.m_SellCount, 3);

    // Finishing the choice closes the panel and only asks; the crystals change after the answer.
    ASSERT_TRUE(Press(ShopUIManager::kSellDone));
    EXPECT_FALSE(Shown("SellAmountPanel"));
    EXPECT_EQ(Message(), "Are you sure you want to sell this item?");
    EXPECT_FALSE(dialog->isWarning());
    const int before = profile->CrystalCount;
    dialog->PositiveConfirmation();
    EXPECT_EQ(profile->CrystalCount, before + 15);
    // The saved count has to follow the profile's count, or the earnings would be gone when the
    // save is loaded.
    EXPECT_EQ(CloudVariables::CrystalCurrency(), before + 15);
    EXPECT_EQ(Count("Test Root"), 1);
    EXPECT_TRUE(menus->CrystalAnimator->IsTriggerSet("AddCrystals"));
    Step();
    EXPECT_EQ(TextIn("Sell_Test Root", "ItemCount"), "1") << "the list is rebuilt with the new count";

    // Set to 1 of 1, but the bag changes before the answer: still only what is held is sold.
    ASSERT_TRUE(Press("Sell_Test Root"));
    EXPECT_EQ(shop.m_SellMax, 1);
    // With one held, both ends of the range are 1, so wrapping lands on the same amount.
    ASSERT_TRUE(Press(ShopUIManager::kSellMore));
    EXPECT_EQ(shop.m_SellCount, 1) << "with one held the amount stays 1";
    shop.m_SellCount = 3;  // what an out-of-date panel could hold
    // Three are asked for and one is held, so one is sold and 5 crystals are paid, not 15.
    ASSERT_TRUE(Press(ShopUIManager::kSellDone));
    dialog->PositiveConfirmation();
    EXPECT_EQ(profile->CrystalCount, before + 20);
    EXPECT_EQ(Count("Test Root"), 0);
    Step();
    EXPECT_FALSE(Shown("Sell_Test Root")) << "the last unit's button goes with it";
    // The sale is called again directly, without a button, while the shop may still refer to the
    // item just sold out. It must find nothing held and pay nothing.
    shop.SellItem();
    EXPECT_EQ(profile->CrystalCount, before + 20) << "nothing left to sell pays nothing";
}

TEST_F(ShopTest, PotionsSellOneAtATimeShowingTheirPotency) {
    auto brew = std::make_shared<Potion>();
    brew->name = "Test Brew";
    brew->effectiveness = 10;
    // The shown potency is the base of 10 plus 2.5 for each of the 3 passed when the potion is
    // added: 10 + 3 * 2.5 = 17.5.
    brew->scaledEffectiveness = 2.5f;
    brew->SellValue = 7;
    auto first = inventory->AddItemToInventory(brew, 3);
    // Adding the same brew again gives a second potion with its own pointer. The two share a name,
    // so the end of the test tells them apart by pointer.
    auto second = inventory->AddItemToInventory(brew, 3);
    ShopUIManager& shop = Open();
    Tab(ShopUIManager::kSell);
    EXPECT_EQ(TextIn("SellPotion_Test Brew", "PotionPotency"), "17.5%");
    EXPECT_EQ(TextIn("SellPotion_Test Brew", "PriceText"), "7");
    EXPECT_FALSE(Shown("ItemCountDisplay")) << "a potion has no held count";

    // Potions skip the amount panel and go straight to the question, as a press sells a single
    // one.
    ASSERT_TRUE(Press("SellPotion_Test Brew"));
    EXPECT_FALSE(Shown("SellAmountPanel"));
    EXPECT_EQ(Message(), "Are you sure you want to sell this item?");
    const int before = profile->CrystalCount;
    dialog->PositiveConfirmation();
    EXPECT_EQ(profile->CrystalCount, before + 7);
    EXPECT_EQ(HeldPotions("Test Brew"), 1);
    // The saved inventory must lose the potion together with the live one.
    EXPECT_EQ(inventory->InventorySave.PotionInventory.size(), inventory->InventoryData.PotionInventory.size());

    // The potion sold cannot pay a second time.
    shop.m_FocusedPotion = first;
    shop.SellItem();
    EXPECT_EQ(profile->CrystalCount, before + 7);
    EXPECT_EQ(HeldPotions("Test Brew"), 1);
    EXPECT_EQ(inventory->InventoryData.PotionInventory.back(), second);
}

TEST_F(ShopTest, ABundleFromOneEntryAddsThreeOfItAndTheWindowShowsThemWithTransparentBackings) {
    auto plain = std::make_shared<InventoryItem>();
    plain->ItemName = "Plain Herb";
    auto entry = std::make_shared<ItemDataScriptable>();
    entry->Item = plain;
    // The number of draws is left at its default, which is 3 as the counts below show. With a
    // single possible entry, every draw has to give the same herb.
    auto bundle = std::make_shared<PurchaseItemBundle>();
    bundle->PossibleItems = {entry};
    ShopUIManager& shop = Open();
    shop.ConfirmTransaction(Product("herbs", 10, bundle));
    dialog->PositiveConfirmation();
    EXPECT_EQ(Count("Plain Herb"), 3);
    EXPECT_TRUE(Shown("PackWindow"));
    EXPECT_EQ(PackOpenerManager::Instance()->EntryNames(), (std::vector<std::string>(3, "Plain Herb")));
    std::vector<PackItem*> entries;
    world.FindAll<PackItem>(entries);
    int transparent = 0;
    // The herb has no background picture, so each entry must use the transparent sprite and an
    // alpha of 0. Entries on their way out are skipped, and the count after the loop makes sure
    // that three were really checked.
    for (PackItem* p : entries) {
        if (p->gameObject().destroyPending() || !p->gameObject().activeInHierarchy()) continue;
        EXPECT_EQ(p->m_BackgroundImage->sprite, p->m_TransparentSprite);
        EXPECT_EQ(p->m_BackgroundImage->color.a, 0.0f);
        ++transparent;
    }
    EXPECT_EQ(transparent, 3);

    // The items are in the inventory before the window closes, so the window only shows what was
    // already given.
    ASSERT_TRUE(Press(PackOpenerManager::kCloseButton));
    EXPECT_FALSE(Shown("PackWindow"));
    EXPECT_EQ(Count("Plain Herb"), 3) << "closing the window changes nothing";

    // An item with a backing shows it.
    auto backed = std::make_shared<ItemDataScriptable>();
    backed->Item = GameItem("Moonpetal");
    // The product action is shared by pointer, so changing the bundle here changes what the next
    // product delivers: one draw from one entry.
    bundle->PossibleItems = {backed};
    bundle->ItemCountInBundle = 1;
    shop.ConfirmTransaction(Product("petal", 1, bundle));
    dialog->PositiveConfirmation();
    Step();
    // Pointers from the first window are dropped before the search runs again.
    entries.clear();
    world.FindAll<PackItem>(entries);
    for (PackItem* p : entries) {
        if (!p->gameObject().destroyPending() && p->gameObject().activeInHierarchy()) {
            EXPECT_EQ(p->m_BackgroundImage->sprite, GameItem("Moonpetal")->ItemBackgroundIcon);
        }
    }
    EXPECT_EQ(PackOpenerManager::Instance()->EntryNames(), std::vector<std::string>{"Moonpetal"});
}

TEST_F(ShopTest, APotionBundleDrawsWithTheSharedRandomAndAddsSeparatePotions) {
    auto healing = std::make_shared<PotionDataScriptable>();
    healing->potion = Content().PotionEntry("Healing Draught")->potion;
    auto mana = std::make_shared<PotionDataScriptable>();
    mana->potion = Content().PotionEntry("Mana Tonic")->potion;
    auto bundle = std::make_shared<PurchasePotionBundle>();
    bundle->PossibleItems = {healing, mana};
    ShopUIManager& shop = Open();
    const size_t before = inventory->InventoryData.PotionInventory.size();
    // The forced numbers are queued before the purchase and used up one per draw as an index into
    // the possible items: 1 is the mana tonic, 0 the healing draught, which gives the order
    // expected below.
    for (int draw : {1, 0, 1}) world.random.ForceInt(draw);
    shop.ConfirmTransaction(Product("brews", 10, bundle));
    dialog->PositiveConfirmation();
    EXPECT_EQ(PackOpenerManager::Instance()->EntryNames(),
              (std::vector<std::string>{"Mana Tonic", "Healing Draught", "Mana Tonic"}));
    const auto& held = inventory->InventoryData.PotionInventory;
    ASSERT_EQ(held.size(), before + 3) << "potions never stack";
    // The first and third draw gave the same kind, and still they must be two separate objects.
    EXPECT_NE(held[before], held[before + 2]);
    EXPECT_NE(held[before], mana->potion) << "held potions are copies, never the catalogue's";
    EXPECT_EQ(HeldPotions("Mana Tonic"), 2);
    // The saved list grows with the live one.
    EXPECT_EQ(inventory->InventorySave.PotionInventory.size(), held.size());
}

// The actions are run directly, with no dialog and no price, so the counts change by exactly the
// amount each action adds. A true result reports that something was delivered, and the saved value
// must equal the profile's straight afterwards.
TEST_F(ShopTest, AlternaAndCrystalActionsAddTheirAmountsAndStoreThem) {
    Open();
    const int alterna = profile->IngredientAlternative;
    PurchaseAlterna a;
    a.AlternaToAdd = 5;
    EXPECT_TRUE(a.PerformAction());
    EXPECT_EQ(profile->IngredientAlternative, alterna + 5);
    EXPECT_EQ(CloudVariables::AlternaCount(), alterna + 5);

    const int crystals = profile->CrystalCount;
    PurchaseCrystals c;
    c.CrystalsToAdd = 100;
    EXPECT_TRUE(c.PerformAction());
    EXPECT_EQ(profile->CrystalCount, crystals + 100);
    EXPECT_EQ(CloudVariables::CrystalCurrency(), crystals + 100);
    EXPECT_TRUE(menus->CrystalAnimator->IsTriggerSet("AddCrystals"));
}

// A product that hands back the crystals it costs would be a button that does nothing: the exchange trades them
// for the way to the next dungeon.
TEST_F(ShopTest, TheCrystalExchangeTradesCrystalsForAMapFragmentAndNoProductRefundsItsPrice) {
    ShopUIManager& shop = Open();
    // A round sum is set so that the final count is simply 1000 less the charge.
    profile->CrystalCount = 1000;
    std::shared_ptr<ProductData> exchange;
    for (const std::string& key : ShopUIManager::CategoryKeys()) {
        const ProductDataList* list = shop.ProductList(key);
        if (!list) continue;
        for (const SectionList& section : list->Sections) {
            for (const auto& product : section.ProductIDS) {
                if (product->ProductID == "crystal_exchange") exchange = product;
                if (auto* c = dynamic_cast<PurchaseCrystals*>(product->ProductAction.get())) {
                    // Equal amounts would leave the player with the same crystals after paying, so
                    // every crystal product in the shop is checked, not only the exchange.
                    EXPECT_NE(c->CrystalsToAdd, product->Charge()) << product->ProductID;
                }
            }
        }
    }
    // This has to stop the test, since the pointer is used on the following lines.
    ASSERT_TRUE(exchange);
    const int fragments = profile->MapFragments;
    shop.ConfirmTransaction(exchange);
    dialog->PositiveConfirmation();
    EXPECT_EQ(profile->CrystalCount, 1000 - exchange->Charge());
    // The charge must be above 0; otherwise the check on the crystals would also pass for a free
    // exchange.
    EXPECT_GT(exchange->Charge(), 0);
    EXPECT_EQ(profile->MapFragments, fragments + 1);
    EXPECT_EQ(CloudVariables::MapFragment(), fragments + 1) << "kept in the save";
}

TEST_F(ShopTest, AProductThatDeliversNothingIsNeitherChargedNorCounted) {
    ShopUIManager& shop = Open();
    const int crystals = profile->CrystalCount;
    auto empty = std::make_shared<PurchaseItemBundle>();  // no entries to draw from
    // Two ways to deliver nothing are tried: the base action, and a bundle with no entries. Both
    // products cost 30, which the player can pay, so the count stays the same only because the
    // charge depends on the delivery.
    for (const auto& action : std::vector<std::shared_ptr<IAPAction>>{std::make_shared<IAPAction>(), empty}) {
        shop.ConfirmTransaction(Product("nothing", 30, action));
        dialog->PositiveConfirmation();
    }
    EXPECT_EQ(profile->CrystalCount, crystals);
    EXPECT_TRUE(analytics.events().empty());
    EXPECT_FALSE(Shown("PackWindow"));
}

// The first half checks single products and the second half whole categories, both built from
// definitions as the shop builds its own lists.
TEST_F(ShopTest, TheShopOffersNoProductThatCouldNotBeDeliveredOrPriced) {
    const ContentDatabase& content = Content();
    auto definition = [](const char* id, const char* kind) {
        ProductDefinition d;
        d.ProductID = id;
        d.StoreTitle = id;
        d.CrystalBuyPrice = 10;
        d.ProductAction.kind = kind;
        return d;
    };
    // This product is accepted, and most of the refused cases copy it and change a single field,
    // so each refusal has one cause.
    ProductDefinition fine = definition("fine", "PurchaseItemBundle");
    fine.ProductAction.PossibleItems = {"Moonpetal"};
    EXPECT_NE(ProductData::Make(fine, content), nullptr);
    struct Case {
        const char* why;
        ProductDefinition d;
    };
    std::vector<Case> refused;
    refused.push_back({"no draws", fine});
    refused.back().d.ProductAction.ItemCountInBundle = 0;
    refused.push_back({"nothing to draw", fine});
    refused.back().d.ProductAction.PossibleItems.clear();
    refused.push_back({"unknown item", fine});
    // The list still has a valid item next to the unknown one; a single bad name is enough to
    // refuse the product.
    refused.back().d.ProductAction.PossibleItems.push_back("Dragon Tooth");
    refused.push_back({"a potion bundle of items", fine});
    // The kind changes but the list still names an item, which a potion bundle cannot find among
    // the potions.
    refused.back().d.ProductAction.kind = "PurchasePotionBundle";
    refused.push_back({"negative price", fine});
    refused.back().d.CrystalBuyPrice = -5;
    // The amount is left unset, so the action would have nothing to add.
    refused.push_back({"no alterna", definition("a", "PurchaseAlterna")});
    refused.push_back({"unknown action", definition("b", "PurchaseDragon")});
    for (const Case& c : refused) EXPECT_EQ(ProductData::Make(c.d, content), nullptr) << c.why;

    // A section left with nothing to offer is dropped from its category.
    ContentDatabase db;
    ProductDefinition alterna = definition("alterna", "PurchaseAlterna");
    alterna.ProductAction.AlternaToAdd = 2;
    ProductDefinition broken = definition("broken", "PurchaseAlterna");
    db.products = {alterna, broken};
    // The broken product has no amount, as above. The first section keeps its one good product;
    // the second holds nothing but the broken one, so it must disappear along with its title.
    db.shopCategories = {{"Potion", {{"Kept", "", {"alterna", "broken"}}, {"Dropped", "", {"broken"}}}}};
    const ProductDataList list = ProductDataList::Make("Potion", db);
    ASSERT_EQ(list.Sections.size(), 1u);
    EXPECT_EQ(list.Sections[0].SectionName, "Kept");
    ASSERT_EQ(list.Sections[0].ProductIDS.size(), 1u);
    EXPECT_EQ(list.Sections[0].ProductIDS[0]->ProductID, "alterna");
    // A category that the database does not have gives an empty list and no failure.
    EXPECT_TRUE(ProductDataList::Make("Familiars", db).Sections.empty());
}

TEST_F(ShopTest, TheShopTutorialPlaysOnTheFirstVisitOnly) {
    int shown = 0;
    // The hook counts and does not call the function it is handed, so the shop has to record the
    // visit without waiting for the tutorial to finish.
    profile->hooks.ShowTutorial = [&shown](const TutorialDefinition&, std::function<void()>) { ++shown; };
    Open(true);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(CloudVariables::ShopInitialized());
    TowerScreens::Close(world);
    Step();
    // The screen is opened directly this time, because the Open helper would write the flag
    // itself. The flag left by the first visit is what must keep the tutorial from playing again.
    ASSERT_NE(TowerScreens::Open(world, "shop"), nullptr);
    Step();
    EXPECT_EQ(shown, 1);
}

}  // namespace
