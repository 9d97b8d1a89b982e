/*
 * Fills a shop tile from a product and, on a tap, hands that product to ShopUIManager for
 * confirmation; no crystals are taken here.
 */
#include "game/tower/shop/ProductButton.h"

#include "engine/GameObject.h"
#include "engine/NumberFormat.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runtime/OwnerGuard.h"
#include "game/tower/shop/ProductData.h"
#include "game/tower/shop/ShopUIManager.h"
#include "game/ui/WidgetParts.h"

void ProductButton::SetupButton(std::shared_ptr<ProductData> product) {
    m_ProductData = std::move(product);
    const ProductData* p = m_ProductData.get();
    // A null product is still stored, which turns Purchase into a no-op, but the tile's look, name
    // and listener stay as they were.
    if (!p) return;
    gameObject().SetName(kPrefix + p->ProductID);
    if (p->StorePicture) widgets::SetSprite(m_ProductIcon, p->StorePicture);
    if (p->SecondaryStorePicture) widgets::SetSprite(m_SecondaryProductIcon, p->SecondaryStorePicture);
    widgets::SetText(m_ProductCost, eng::FormatGeneral(p->CrystalBuyPrice));
    widgets::SetText(m_ProductCount, p->ProductCount);
    widgets::SetSprite(m_CurrencyIcon, m_CrystalIcon);
    widgets::SetText(m_ProductName, p->StoreTitle);
    if (eng::Button* button = gameObject().GetComponent<eng::Button>()) {
        // Without this, setting up the same tile again would add a second listener and one tap
        // would ask twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(IfOwnerLives(this, &ProductButton::Purchase));
    }
}

void ProductButton::Purchase() {
    ShopUIManager* shop = ShopUIManager::Instance();
    if (shop && m_ProductData) shop->ConfirmTransaction(m_ProductData);
}

// The crystal sprite needs no remapping, since it is a shared picture and not a widget inside the
// template.
void ProductButton::OnInstantiated(const eng::InstantiateMap& map) {
    eng::Remap(m_ProductIcon, map);
    eng::Remap(m_SecondaryProductIcon, map);
    eng::Remap(m_CurrencyIcon, map);
    eng::Remap(m_ProductName, map);
    eng::Remap(m_ProductCost, map);
    eng::Remap(m_ProductCount, map);
}
