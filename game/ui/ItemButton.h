// One entry of the inventory screen: an item with its held count, or a potion (potions do not stack, so no
// count). A click selects it on the screen.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class InventoryItem;
class Potion;
struct ItemSave;

class ItemButton : public eng::ComponentBase<ItemButton> {
public:
    std::shared_ptr<InventoryItem> m_Item;
    std::shared_ptr<Potion> m_Potion;
    eng::Ref<eng::Image> m_IconImage;
    eng::Ref<eng::Text> m_ItemCount;
    eng::Ref<eng::Text> m_ItemName;  // the entry's name beside its picture

    void SetupButton(const std::shared_ptr<InventoryItem>& item, const ItemSave& itemSave);
    void SetupButton(const std::shared_ptr<Potion>& potion);
    void OnClick();

    void OnInstantiated(const eng::InstantiateMap& map) override;
};
