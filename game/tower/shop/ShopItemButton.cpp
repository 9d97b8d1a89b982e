/*
 * Fills one sell row from either an ingredient or a potion and turns its tap into a sale request.
 * SetupButton stores the goods, writes the widgets and binds the click; ClickButton later passes
 * whichever of m_Item and m_Potion is set to ShopUIManager.
 */
#include "game/tower/shop/ShopItemButton.h"

#include "engine/GameObject.h"
#include "engine/NumberFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runtime/OwnerGuard.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/ui/WidgetParts.h"

void ShopItemButton::SetupButton(std::shared_ptr<InventoryItem> itemToSell, const ItemSave& itemSave, bool Buy) {
    m_Item = std::move(itemToSell);
    // At most one of the two pointers is set, because ClickButton tests m_Item first and a
    // leftover would win.
    m_Potion = nullptr;
    isBuy = Buy;
    if (!m_Item) return;
    gameObject().SetName(kItemPrefix + m_Item->ItemName);
    widgets::SetSprite(m_ItemIcon, m_Item->ItemIcon);
    widgets::SetText(m_ItemName, m_Item->ItemName);
    widgets::SetShown(m_ItemCountDisplay, true);
    widgets::SetText(m_ItemCount, std::to_string(itemSave.count));
    widgets::SetText(m_PotionPotency, "");
    widgets::SetText(m_PriceText, std::to_string(Buy ? m_Item->ItemBuyValue : m_Item->ItemSellValue));
    BindClick();
}

void ShopItemButton::SetupButton(std::shared_ptr<Potion> itemToSell, bool Buy) {
    m_Potion = std::move(itemToSell);
    m_Item = nullptr;
    isBuy = Buy;
    if (!m_Potion) return;
    gameObject().SetName(kPotionPrefix + m_Potion->name);
    widgets::SetSprite(m_ItemIcon, m_Potion->icon);
    widgets::SetText(m_ItemName, m_Potion->name);
    // Count and potency share one spot on the row, so the held count is hidden here and the
    // ingredient overload blanks the potency.
    widgets::SetShown(m_ItemCountDisplay, false);
    widgets::SetText(m_PotionPotency, Potency(*m_Potion));
    widgets::SetText(m_PriceText, std::to_string(m_Potion->SellValue));
    BindClick();
}

std::string ShopItemButton::Potency(const Potion& potion) { return eng::FormatGeneral(potion.Effectiveness()) + "%"; }

void ShopItemButton::ClickButton() {
    ShopUIManager* shop = ShopUIManager::Instance();
    if (!shop) return;
    if (m_Item) {
        shop->ConfirmTransaction(m_Item, isBuy);
    } else if (m_Potion) {
        shop->ConfirmTransaction(m_Potion, false);
    }
}

void ShopItemButton::BindClick() {
    eng::Button* button = gameObject().GetComponent<eng::Button>();
    if (!button) return;
    // A repeated setup would otherwise stack listeners, and one tap would ask twice.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(IfOwnerLives(this, &ShopItemButton::ClickButton));
}

// After cloning, the copied references are pointed at the clone's own widgets.
void ShopItemButton::OnInstantiated(const eng::InstantiateMap& map) {
    eng::Remap(m_ItemIcon, map);
    eng::Remap(m_ItemCountDisplay, map);
    eng::Remap(m_PriceText, map);
    eng::Remap(m_ItemName, map);
    eng::Remap(m_ItemCount, map);
    eng::Remap(m_PotionPotency, map);
}
