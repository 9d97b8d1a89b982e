/*
 * Fills one inventory row from either an item or a potion and passes its click to the screen's
 * matching SelectItem overload. Each setup clears the other pointer, so a row reused for the other
 * kind never selects both. A null item or potion leaves the row without picture and name, and a
 * click on it does nothing.
 */
#include "game/ui/ItemButton.h"

#include "engine/World.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/Potion.h"
#include "game/ui/InventoryUIManager.h"

void ItemButton::SetupButton(const std::shared_ptr<InventoryItem>& item, const ItemSave& itemSave) {
    m_Potion = nullptr;
    m_Item = item;
    if (eng::Image* icon = m_IconImage.get()) icon->sprite = item ? item->ItemIcon : nullptr;
    if (eng::Text* count = m_ItemCount.get()) count->text = std::to_string(itemSave.count);
    if (eng::Text* name = m_ItemName.get()) name->text = item ? item->ItemName : std::string();
}

void ItemButton::SetupButton(const std::shared_ptr<Potion>& potion) {
    m_Item = nullptr;
    m_Potion = potion;
    if (eng::Image* icon = m_IconImage.get()) icon->sprite = potion ? potion->icon : nullptr;
    // Removes the number that an earlier item setup may have left.
    if (eng::Text* count = m_ItemCount.get()) count->text.clear();
    if (eng::Text* name = m_ItemName.get()) name->text = potion ? potion->name : std::string();
}

void ItemButton::OnClick() {
    InventoryUIManager* screen = InventoryUIManager::Instance();
    if (!screen) return;
    if (m_Item) screen->SelectItem(*m_Item);
    if (m_Potion) screen->SelectItem(*m_Potion);
}

// A row cloned from the template starts with the template's references; the map swaps each for the
// clone's own widget, so that a setup writes to this row.
void ItemButton::OnInstantiated(const eng::InstantiateMap& map) {
    if (eng::Image* icon = m_IconImage.get()) m_IconImage = map.MapAs(icon);
    if (eng::Text* count = m_ItemCount.get()) m_ItemCount = map.MapAs(count);
    if (eng::Text* name = m_ItemName.get()) m_ItemName = map.MapAs(name);
}
