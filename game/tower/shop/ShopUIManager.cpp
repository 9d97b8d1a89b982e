/*
 * Runs the shop: switching tabs, buying products with crystals and selling what the player holds.
 * ShowShopCategory clears both lists and rebuilds the one for the chosen key. A deal starts in
 * ConfirmTransaction, which stores the goods in one of the m_Focused fields and asks; the dialog's
 * Yes then runs BuyItem or SellItem, which read that field and check again before anything changes
 * hands. Selling an ingredient first passes through the amount panel.
 */
#include "game/tower/shop/ShopUIManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/runtime/OwnerGuard.h"
#include "game/tower/shop/PackOpenerManager.h"
#include "game/tower/shop/ShopCategoryButton.h"
#include "game/tower/shop/ShopItemButton.h"
#include "game/tower/shop/ShopScreen.h"
#include "game/tower/shop/ShopSection.h"
#include "game/ui/ConfirmationMessage.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/WidgetParts.h"
#include "services/AnalyticsService.h"

namespace {

void DestroyShopChildren(eng::World& world, const eng::ObjRef& holder) {
    if (eng::GameObject* h = holder.get())
        for (eng::Transform* child : h->transform().children()) world.Destroy(&child->gameObject());
}

// Crystals are counted in 32 bits: a sale worth more than that pays what the count can still hold.
int32_t CrystalsFor(int64_t amount, int32_t held) {
    // Holding 2147483600 leaves room for 47, so a sale worth 100 pays 47. A negative balance
    // counts as 0, which keeps the room within 32 bits and the cast lossless; a negative amount
    // pays 0.
    const int64_t room = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) - std::max<int64_t>(held, 0);
    return static_cast<int32_t>(std::clamp<int64_t>(amount, 0, room));
}

void ShowCrystalChange(bool gained) {
    GameUIManager* menus = GameUIManager::Instance();
    if (!menus) return;
    if (gained) {
        menus->PlayCrystalGain();
    } else {
        menus->PlayCrystalLoss();
    }
    menus->UpdateFromCloud();
}

}  // namespace

const std::vector<std::string>& ShopUIManager::CategoryKeys() {
    static const std::vector<std::string> keys = {kIngredients, kSpellshards, kFamiliars, kPotion, kSell};
    return keys;
}

std::string ShopUIManager::CategoryTitle(const std::string& key) {
    if (key == kIngredients) return "Ingredient packs";
    if (key == kSpellshards) return "Spellshard packs";
    if (key == kFamiliars) return "Cash Shop";
    if (key == kPotion) return "Potion packs";
    if (key == kSell) return "Sell";
    return "";
}

// Null for kSell and for unknown keys; ShowShopCategory uses that to tell product tabs from the
// rest. The pointer refers to a member, so it lasts only as long as the manager.
const ProductDataList* ShopUIManager::ProductList(const std::string& key) const {
    if (key == kIngredients) return &m_IngredientsProductList;
    if (key == kSpellshards) return &m_SpellshardProductList;
    if (key == kFamiliars) return &m_FamiliarProductList;
    if (key == kPotion) return &m_PotionProductList;
    return nullptr;
}

// ---- opening

void ShopUIManager::OnEnable() {
    // Falls back to kIngredients when no first tab is set or it carries no ShopCategoryButton.
    std::string key = kIngredients;
    if (eng::Image* tab = m_InitialCategory.get())
        if (const ShopCategoryButton* b = tab->gameObject().GetComponent<ShopCategoryButton>()) key = b->Category;
    ShowShopCategory(key, m_InitialCategory);
    ShowTutorialOnce();
}

void ShopUIManager::ShowTutorialOnce() {
    if (CloudVariables::ShopInitialized() || !m_TutorialData) return;
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // Without a tutorial runner the flag stays clear, so the tutorial still comes once there is one.
    if (!profile || !profile->hooks.ShowTutorial) return;
    // The flag is set as soon as the tutorial has been handed over and is saved at once, so later
    // openings skip it.
    profile->hooks.ShowTutorial(*m_TutorialData, {});
    CloudVariables::SetShopInitialized(true);
    CloudVariables::Save();
}

void ShopUIManager::Update() {
    int shown = 0;
    // Polled on every update. The figure GameUIManager shows comes first, so both counters agree;
    // the profile's balance stands in without it, and 0 without either.
    if (const GameUIManager* menus = GameUIManager::Instance()) {
        shown = menus->shownCrystals();
    } else if (const PlayerDataManager* profile = PlayerDataManager::Instance()) {
        shown = profile->CrystalCount;
    }
    widgets::SetText(m_CrystalCount, std::to_string(shown));
}

// ---- tabs

void ShopUIManager::ShowShopCategory(const std::string& Category, eng::Ref<eng::Image> CategoryButton) {
    // The old tab is uncoloured before the new one is coloured: tapping the tab already selected
    // must leave it selected.
    widgets::SetColour(m_CurrentCategoryButton, m_UnSelectedColour);
    m_CurrentCategoryButton = CategoryButton;
    widgets::SetColour(m_CurrentCategoryButton, m_SelectedColour);
    DestroyShopChildren(world(), m_ProductContainer);
    DestroyShopChildren(world(), m_ShopButtonParent);
    widgets::SetShown(m_NothingToSell, false);
    if (Category.empty()) return;
    // Compared before currentCategory_ is overwritten. A new category scrolls back to 0, while a
    // rebuild of the same one, as after a sale, keeps the player's place.
    const bool changed = Category != currentCategory_;
    if (const ProductDataList* list = ProductList(Category)) {
        currentCategory_ = Category;
        widgets::SetText(m_CategoryTitle, CategoryTitle(Category));
        if (ScrollList* view = m_ProductView.get()) view->gameObject().SetActive(true);
        if (ScrollList* view = m_ShopScrollView.get()) view->gameObject().SetActive(false);
        SetupCrystalButtons(*list);
        if (ScrollList* view = m_ProductView.get()) {
            if (changed) view->SetOffset(0);
            view->Layout();
        }
    } else if (Category == kSell) {
        currentCategory_ = Category;
        widgets::SetText(m_CategoryTitle, CategoryTitle(Category));
        if (ScrollList* view = m_ProductView.get()) view->gameObject().SetActive(false);
        if (ScrollList* view = m_ShopScrollView.get()) view->gameObject().SetActive(true);
        SetupSellButtons();
        if (ScrollList* view = m_ShopScrollView.get()) {
            if (changed) view->SetOffset(0);
            view->Layout();
        }
    }
}

void ShopUIManager::SetupCrystalButtons(const ProductDataList& itemList) {
    eng::GameObject* parent = m_ProductContainer.get();
    const eng::GameObject* original = m_SectionTemplate.get();
    if (!parent || !original) return;
    for (const SectionList& section : itemList.Sections) {
        eng::GameObject* obj = world().Instantiate(*original, parent);
        obj->transform().localScale = {1, 1, 1};
        if (ShopSection* s = obj->GetComponent<ShopSection>()) s->SetupSection(section);
    }
}

void ShopUIManager::SetupSellButtons() {
    InventoryManager* inventory = InventoryManager::Instance();
    eng::GameObject* parent = m_ShopButtonParent.get();
    const eng::GameObject* original = m_ItemButtonTemplate.get();
    if (!inventory || !parent || !original) return;
    bool any = false;
    // Two records are joined here: InventoryData holds the item objects and InventorySave the
    // counts, matched by ID against ItemName.
    for (const auto& item : inventory->InventoryData.IngredientInventory) {
        if (!item) continue;
        const auto& saved = inventory->InventorySave.IngredientInventory;
        auto entry =
            std::find_if(saved.begin(), saved.end(), [&](const ItemSave& s) { return s.ID == item->ItemName; });
        // An entry with none held left would offer what cannot be sold.
        if (entry == saved.end() || entry->count < 1) continue;
        eng::GameObject* obj = world().Instantiate(*original, parent);
        obj->transform().localScale = {1, 1, 1};
        if (ShopItemButton* b = obj->GetComponent<ShopItemButton>()) b->SetupButton(item, *entry, false);
        any = true;
    }
    // Potions carry no count: each one held gets its own row and is sold singly.
    for (const auto& potion : inventory->InventoryData.PotionInventory) {
        if (!potion) continue;
        eng::GameObject* obj = world().Instantiate(*original, parent);
        obj->transform().localScale = {1, 1, 1};
        if (ShopItemButton* b = obj->GetComponent<ShopItemButton>()) b->SetupButton(potion, false);
        any = true;
    }
    widgets::SetShown(m_NothingToSell, !any);
}

// ---- buying

void ShopUIManager::Ask(const std::string& message, bool warning, void (ShopUIManager::*onYes)()) {
    // Uses the dialog found when the screen was built, or looks it up now. With neither, no
    // question appears and nothing is bought or sold. A null `onYes` leaves the answer without an
    // action, as for the warning; otherwise IfOwnerLives guards against a manager destroyed while
    // the dialog is up.
    ConfirmationMessage* dialog = m_ConfirmationMessageObject.get();
    if (!dialog) dialog = ConfirmationMessage::Instance();
    if (!dialog) return;
    ConfirmationFunction yes;
    if (onYes) yes = IfOwnerLives(this, onYes);
    dialog->Ask(message, warning ? ConfirmationType::Warning : ConfirmationType::Decision, std::move(yes));
}

// A product titled "Herbs" with ProductCount "3" and a charge of 1 gives "Buy Herbs (3) for 1
// crystal?". The price is Charge(), the same figure BuyItem takes.
std::string ShopUIManager::PurchaseQuestion(const ProductData& product) {
    const int price = product.Charge();
    const std::string title = product.StoreTitle.empty() ? product.ProductID : product.StoreTitle;
    const std::string count = product.ProductCount.empty() ? "" : " (" + product.ProductCount + ")";
    return "Buy " + title + count + " for " + std::to_string(price) + (price == 1 ? " crystal?" : " crystals?");
}

void ShopUIManager::ConfirmTransaction(const std::shared_ptr<ProductData>& item) {
    if (!item) return;
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    const int32_t held = profile ? profile->CrystalCount : 0;
    // Only a price above the balance is refused: 50 crystals buy a product priced 50. Without a
    // profile the balance counts as 0.
    if (item->CrystalBuyPrice > static_cast<float>(held)) {
        Ask(kInsufficient, true, nullptr);
    } else {
        Ask(PurchaseQuestion(*item), false, &ShopUIManager::BuyItem);
    }
    // BuyItem takes no argument, so this field carries the choice to the dialog's Yes.
    m_FocusedProduct = item;
    m_FocusedItem = nullptr;
}

void ShopUIManager::BuyItem() {
    const std::shared_ptr<ProductData> product = m_FocusedProduct;
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!product || !profile) return;
    // Asked again at the moment of buying: the crystals may have changed while the question was up.
    if (product->CrystalBuyPrice > static_cast<float>(profile->CrystalCount)) {
        Ask(kInsufficient, true, nullptr);
        return;
    }
    // Delivery comes before payment, so a product without an action, or one whose action fails,
    // costs nothing.
    if (!product->ProductAction || !product->ProductAction->PerformAction()) {
        eng::LogWarning("shop: \"" + product->ProductID + "\" could not be delivered; nothing was charged");
        return;
    }
    svc::AnalyticsService::Record("secret_found", {{"Purchased_Item", product->ProductID}});
    profile->RemoveCrystals(product->Charge());
    CloudVariables::Save();
    ShowCrystalChange(false);
    TowerScreens::Note("bought", product->ProductID);
}

// False without a PackOpenerManager, the same answer as for a pack that would not open.
bool ShopUIManager::OpenBundle(const std::vector<std::shared_ptr<InventoryItem>>& items) {
    PackOpenerManager* opener = PackOpenerManager::Instance();
    return opener && opener->OpenPack(items);
}

bool ShopUIManager::OpenBundle(const std::vector<std::shared_ptr<Potion>>& items) {
    PackOpenerManager* opener = PackOpenerManager::Instance();
    return opener && opener->OpenPack(items);
}

// ---- selling

int ShopUIManager::HeldCount(const std::string& itemName) {
    // 0 also stands for no inventory and for an unknown name, so callers need only test for less
    // than 1.
    const InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return 0;
    for (const ItemSave& s : inventory->InventorySave.IngredientInventory)
        if (s.ID == itemName) return s.count;
    return 0;
}

void ShopUIManager::ConfirmTransaction(const std::shared_ptr<InventoryItem>& item, bool Buy) {
    // The shop offers nothing to buy by the piece: a buy button would have nothing to complete.
    if (!item || Buy) return;
    const int held = HeldCount(item->ItemName);
    if (held < 1) return;
    m_FocusedItem = item;
    m_FocusedPotion = nullptr;
    // The panel counts from 1 up to what is held at this moment; SellItem reads the holding again
    // before it sells.
    m_SellCount = 1;
    m_SellMax = held;
    ShowSellCount();
    // The amount is chosen first, on the shop's own panel; the dialog asks once it is set.
    widgets::SetShown(m_AmountPanel, true);
}

void ShopUIManager::ConfirmTransaction(const std::shared_ptr<Potion>& item, bool /*Buy*/) {
    if (!item) return;
    m_FocusedPotion = item;
    // SellItem looks at m_FocusedItem first, so an ingredient left there would be sold in the
    // potion's place.
    m_FocusedItem = nullptr;
    Ask(kSellQuestion, false, &ShopUIManager::SellItem);
}

void ShopUIManager::ShowSellCount() { widgets::SetText(m_SellCountText, std::to_string(m_SellCount)); }

void ShopUIManager::IncreaseSellCount() {
    // Wraps round: with 3 held it goes 1, 2, 3, 1.
    m_SellCount = m_SellCount + 1 > m_SellMax ? 1 : m_SellCount + 1;
    ShowSellCount();
}

void ShopUIManager::DecreaseSellCount() {
    // Wraps the other way, from 1 to 3 with 3 held. The max keeps the count at 1 if m_SellMax is
    // below 1.
    m_SellCount = m_SellCount - 1 < 1 ? std::max(m_SellMax, 1) : m_SellCount - 1;
    ShowSellCount();
}

void ShopUIManager::FinishSettingAmount() {
    // m_FocusedItem and m_SellCount stay set, as SellItem needs both once the question is
    // answered.
    widgets::SetShown(m_AmountPanel, false);
    Ask(kSellQuestion, false, &ShopUIManager::SellItem);
}

void ShopUIManager::CloseAmountPanel() {
    widgets::SetShown(m_AmountPanel, false);
    m_FocusedItem = nullptr;
}

void ShopUIManager::SellItem() {
    InventoryManager* inventory = InventoryManager::Instance();
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!inventory || !profile) return;
    eng::Json sold;
    if (m_FocusedItem) {
        // Never more than is held now, whatever the panel was set to.
        const int count = std::min(m_SellCount, HeldCount(m_FocusedItem->ItemName));
        if (count < 1) return;
        // Multiplied in 64 bits, then capped by CrystalsFor: 3 items at 40 pay 120. The full count
        // leaves the inventory even when the cap lowers the pay.
        const int32_t paid =
            CrystalsFor(static_cast<int64_t>(count) * m_FocusedItem->ItemSellValue, profile->CrystalCount);
        inventory->RemoveFromInventory(m_FocusedItem, count);
        profile->AddCrystals(paid);
        sold = {{"name", m_FocusedItem->ItemName}, {"count", count}, {"crystals", paid}};
        // Cleared last, after its name went into `sold`; a repeated call then finds no ingredient
        // to sell.
        m_FocusedItem = nullptr;
    } else if (m_FocusedPotion) {
        const auto& held = inventory->InventoryData.PotionInventory;
        // Sold once: the same potion cannot pay twice.
        if (std::find(held.begin(), held.end(), m_FocusedPotion) == held.end()) return;
        const int32_t paid = CrystalsFor(m_FocusedPotion->SellValue, profile->CrystalCount);
        inventory->RemoveFromInventory(m_FocusedPotion);
        profile->AddCrystals(paid);
        sold = {{"name", m_FocusedPotion->name}, {"count", 1}, {"crystals", paid}};
        m_FocusedPotion = nullptr;
    } else {
        return;
    }
    // Goods and crystals have both changed by now, so one save keeps them together.
    // ShowCrystalChange refreshes the menus after it, and the sell tab is rebuilt last so its rows
    // show the new holdings.
    CloudVariables::Save();
    ShowCrystalChange(true);
    TowerScreens::Note("sold", sold);
    ShowShopCategory(kSell, m_CurrentCategoryButton);
}

// ---- the screen and the summary

eng::GameObject* ShopUIManager::BuildScreen(eng::World& world, eng::GameObject* canvas,
                                            const ContentDatabase& content) {
    // Build creates the ShopUIManager itself, so the caller needs no manager beforehand.
    return shopscreen::Build(world, canvas, content);
}
