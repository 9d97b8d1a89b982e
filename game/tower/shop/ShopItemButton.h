// An ingredient or a potion the player may sell: icon, name, held count (ingredients) or potency (potions) and the
// crystals paid per unit. A tap opens the sale: the amount panel for an ingredient, the question for a potion.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/Potion.h"

namespace eng {
class Image;
class InstantiateMap;
class Text;
}  // namespace eng

class ShopItemButton : public eng::ComponentBase<ShopItemButton> {
public:
    // Followed by the ItemName or the potion's name: the button's object name.
    static constexpr const char* kItemPrefix = "Sell_";
    static constexpr const char* kPotionPrefix = "SellPotion_";

    std::shared_ptr<InventoryItem> m_Item;
    std::shared_ptr<Potion> m_Potion;
    eng::Ref<eng::Image> m_ItemIcon;
    eng::ObjRef m_ItemCountDisplay;
    eng::Ref<eng::Text> m_PriceText;
    eng::Ref<eng::Text> m_ItemName;
    eng::Ref<eng::Text> m_ItemCount;
    eng::Ref<eng::Text> m_PotionPotency;
    bool isBuy = false;

    void SetupButton(std::shared_ptr<InventoryItem> itemToSell, const ItemSave& itemSave, bool Buy);
    void SetupButton(std::shared_ptr<Potion> itemToSell, bool Buy);
    void ClickButton();

    // A potion's potency as the shop shows it: "17.5%".
    static std::string Potency(const Potion& potion);

    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    void BindClick();
};
