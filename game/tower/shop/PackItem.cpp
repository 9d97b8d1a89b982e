/*
 * Fills one entry of the pack window from an inventory item or a potion, through the same three
 * widgets.
 */
#include "game/tower/shop/PackItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/Potion.h"
#include "game/ui/WidgetParts.h"

void PackItem::Setup(const InventoryItem& item) {
    widgets::SetText(m_ItemName, item.ItemName);
    widgets::SetSprite(m_BackgroundImage, item.ItemBackgroundIcon ? item.ItemBackgroundIcon : m_TransparentSprite);
    ShowBacking(item.ItemBackgroundIcon != nullptr);
    widgets::SetSprite(m_MainIconImage, item.ItemIcon);
}

void PackItem::Setup(const Potion& item) {
    widgets::SetText(m_ItemName, item.name);
    // Potions take no backing picture, so this overload always goes the way of an item without
    // one.
    widgets::SetSprite(m_BackgroundImage, m_TransparentSprite);
    ShowBacking(false);
    widgets::SetSprite(m_MainIconImage, item.icon);
}

void PackItem::ShowBacking(bool shown) {
    // Cleared as well, so an entry stays see-through even where the content has no transparent picture.
    widgets::SetColour(m_BackgroundImage, shown ? eng::Color::White() : eng::Color{1, 1, 1, 0});
}

// Setup writes through these references, so they must lead to the copy's own widgets before it is
// called on a copied entry.
void PackItem::OnInstantiated(const eng::InstantiateMap& map) {
    eng::Remap(m_BackgroundImage, map);
    eng::Remap(m_MainIconImage, map);
    eng::Remap(m_ItemName, map);
}
