// One held ingredient in the workbench's list: its picture, name and count. A tap places it in (or takes it out of) a
// slot; a drag that starts on it carries it to the cauldron.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class InventoryItem;
struct ItemSave;

class SelectIngredientButton : public eng::ComponentBase<SelectIngredientButton> {
public:
    eng::Ref<eng::Image> m_IngredientIcon;
    std::shared_ptr<InventoryItem> m_Ingredient;
    eng::Ref<eng::Text> m_ItemCountText;
    eng::Ref<eng::Text> m_IngredientNameText;
    bool Unequip = false;
    float DragDistanceThreshhold = 30;  // screen pixels from the entry's centre

    void SetupButton(const std::shared_ptr<InventoryItem>& ingredient, const ItemSave* saved);
    void BeginDrag(eng::Touch touch);
    void OnClick();

    void OnEnable() override;
    void OnDisable() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;
};
