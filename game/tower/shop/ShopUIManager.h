// The shop counter: tabs for the four crystal categories (ingredient, spell-shard and potion packs, and the
// "Cash Shop" of familiars, which also takes crystals) and the sale of the player's ingredients and potions.
// Every purchase and sale is confirmed in the shared dialog; a product costs its price cut toward zero and is
// paid for only once its action has delivered it. The first visit plays the shop's tutorial.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/Potion.h"
#include "game/runtime/Singleton.h"
#include "game/tower/shop/ProductData.h"
#include "game/tower/shop/ProductDataList.h"

class ConfirmationMessage;
class ContentDatabase;
class ScrollList;
struct TutorialDefinition;
namespace eng {
class GameObject;
class Image;
class Text;
class World;
}  // namespace eng

class ShopUIManager : public Singleton<ShopUIManager> {
public:
    static constexpr const char* kIngredients = "Ingredients";
    static constexpr const char* kSpellshards = "Spellshards";
    static constexpr const char* kFamiliars = "Familiars";
    static constexpr const char* kPotion = "Potion";
    static constexpr const char* kSell = "Sell";
    static constexpr const char* kInsufficient = "Insufficent Crystals for Purchase.";
    // The purchase question names the product and the crystals it costs.
    static std::string PurchaseQuestion(const ProductData& product);
    static constexpr const char* kSellQuestion = "Are you sure you want to sell this item?";
    // The amount panel's controls.
    static constexpr const char* kSellMore = "SellMore";
    static constexpr const char* kSellLess = "SellLess";
    static constexpr const char* kSellDone = "SellAmountDone";
    static constexpr const char* kSellBack = "SellAmountBack";

    // The tab keys in tab order and the title each shows; "" for a key that is no category.
    static const std::vector<std::string>& CategoryKeys();
    static std::string CategoryTitle(const std::string& key);

    ProductDataList m_IngredientsProductList;
    ProductDataList m_SpellshardProductList;
    ProductDataList m_FamiliarProductList;
    ProductDataList m_PotionProductList;
    eng::ObjRef m_SectionTemplate;     // a template carrying a ShopSection
    eng::ObjRef m_ItemButtonTemplate;  // a template carrying a ShopItemButton
    eng::Ref<ConfirmationMessage> m_ConfirmationMessageObject;
    eng::Ref<eng::Text> m_CategoryTitle;
    eng::ObjRef m_AmountPanel;
    eng::Ref<eng::Text> m_SellCountText;
    int32_t m_SellCount = 1;
    int32_t m_SellMax = 0;
    std::shared_ptr<InventoryItem> m_FocusedItem;
    std::shared_ptr<Potion> m_FocusedPotion;
    std::shared_ptr<ProductData> m_FocusedProduct;
    eng::Ref<ScrollList> m_ProductView;
    eng::ObjRef m_ProductContainer;
    eng::Ref<ScrollList> m_ShopScrollView;
    eng::ObjRef m_ShopButtonParent;
    eng::ObjRef m_NothingToSell;  // shown over the sell list while it is empty
    eng::Ref<eng::Image> m_InitialCategory;
    eng::Ref<eng::Image> m_CurrentCategoryButton;
    eng::Color m_SelectedColour{0.56f, 0.26f, 0.1f, 1};  // the tab's pale word keeps 4.5 : 1 on it
    eng::Color m_UnSelectedColour{0.3f, 0.2f, 0.12f, 1};
    const TutorialDefinition* m_TutorialData = nullptr;
    // The shop's own crystal count: the tower's counter sits under the station screens, so this one follows it.
    eng::Ref<eng::Text> m_CrystalCount;

    void ShowShopCategory(const std::string& Category, eng::Ref<eng::Image> CategoryButton);
    void SetupCrystalButtons(const ProductDataList& itemList);
    void SetupSellButtons();
    void ConfirmTransaction(const std::shared_ptr<ProductData>& item);
    void ConfirmTransaction(const std::shared_ptr<InventoryItem>& item, bool Buy);
    void ConfirmTransaction(const std::shared_ptr<Potion>& item, bool Buy);
    void BuyItem();
    void SellItem();
    void IncreaseSellCount();
    void DecreaseSellCount();
    void FinishSettingAmount();
    void CloseAmountPanel();
    // A bought bundle, handed to the pack window; false when there is none to open it.
    bool OpenBundle(const std::vector<std::shared_ptr<InventoryItem>>& items);
    bool OpenBundle(const std::vector<std::shared_ptr<Potion>>& items);

    // The category shown, "" before any.
    const std::string& currentCategory() const { return currentCategory_; }
    // The list of a crystal category, null for any other key.
    const ProductDataList* ProductList(const std::string& key) const;

    // The tower screen "shop": the tabs, the two scrolling views, the amount panel and the pack window.
    static eng::GameObject* BuildScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

    void OnEnable() override;
    void Update() override;

private:
    void Ask(const std::string& message, bool warning, void (ShopUIManager::*onYes)());
    void ShowSellCount();
    void ShowTutorialOnce();
    static int HeldCount(const std::string& itemName);

    std::string currentCategory_;
};
