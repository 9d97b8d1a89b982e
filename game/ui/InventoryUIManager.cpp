/*
 * Fills the bag screen one category at a time. Enabling the screen or picking a tab runs
 * DisplayCategory, which drops the old entries, copies the template once for each record of the
 * category and shows the first record in the details area. Records and held counts are read from
 * the InventoryManager; without one the tab lists nothing. Each widget reference is tested before
 * use, so a screen that lacks a part still fills the others.
 */
#include "game/ui/InventoryUIManager.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/InventorySave.h"
#include "game/catalogue/Potion.h"
#include "game/progress/InventoryManager.h"
#include "game/ui/ItemButton.h"
#include "game/ui/ScrollList.h"

namespace {

// The held count of `item` in its category's stored list; an item without one shows 0.
ItemSave SaveOf(const std::vector<ItemSave>& saves, const InventoryItem& item) {
    // Matches the save's ID against the item's name; if two saves share an ID, the first one
    // counts.
    auto it = std::find_if(saves.begin(), saves.end(), [&](const ItemSave& s) { return s.ID == item.ItemName; });
    return it != saves.end() ? *it : ItemSave{item.ItemName, 0};
}

}  // namespace

void InventoryUIManager::OnEnable() { DisplayCategory(kIngredients); }


// A value outside the three constants highlights no tab, places no entry and leaves the empty note
// showing.
void InventoryUIManager::DisplayCategory(int itemType) {
    m_Category = itemType;
    for (size_t i = 0; i < m_Tabs.size(); ++i)
        if (eng::Image* tab = m_Tabs[i].get())
            tab->color = static_cast<int>(i) == itemType ? chosenTabColour : tabColour;
    eng::GameObject* parent = m_ItemButtonParent.get();
    if (parent) {
        // Hidden at once, removed at the frame's end: the new entries are the only ones seen.
        const std::vector<eng::Transform*> children = parent->transform().children();
        // Walks a copy of the child list, so hiding and removing children cannot disturb the loop.
        for (eng::Transform* child : children) {
            child->gameObject().SetActive(false);
            world().Destroy(&child->gameObject());
        }
    }
    // Overwrites the details with a default item, so a tab that lists nothing does not keep the
    // last tab's selection.
    SelectItem(InventoryItem());

    const eng::GameObject* entryTemplate = m_ItemButtonTemplate.get();
    const InventoryManager* inventory = InventoryManager::Instance();
    bool first = true;
    // Gives null when the template, the parent or the copy's ItemButton is missing. The loops
    // below stop at the first null, as the next record would meet the same lack.
    auto place = [&]() -> ItemButton* {
        if (!entryTemplate || !parent) return nullptr;
        eng::GameObject* entry = world().Instantiate(*entryTemplate, parent);
        entry->transform().localScale = {1, 1, 1};
        ItemButton* button = entry->GetComponent<ItemButton>();
        if (auto* control = entry->GetComponent<eng::Button>(); control && button) {
            control->onClick.RemoveAllListeners();
            // The click holds a Ref and looks the entry up again, because the next tab change
            // destroys the entry.
            control->onClick.AddListener([ref = eng::Ref<ItemButton>(button)] {
                if (ItemButton* b = ref.get()) b->OnClick();
            });
        }
        return button;
    };
    if (inventory && (itemType == kIngredients || itemType == kShards)) {
        const auto& items = itemType == kIngredients ? inventory->InventoryData.IngredientInventory
                                                     : inventory->InventoryData.SpellShardInventory;
        const auto& saves = itemType == kIngredients ? inventory->InventorySave.IngredientInventory
                                                     : inventory->InventorySave.SpellShardInventory;
        for (const auto& item : items) {
            if (!item) continue;
            ItemButton* button = place();
            if (!button) break;
            button->SetupButton(item, SaveOf(saves, *item));
            // `first` has two jobs: it picks the opening selection, and if still true after the
            // loops it means no entry was placed.
            if (first) SelectItem(*item);
            first = false;
        }
    } else if (inventory && itemType == kPotions) {
        for (const auto& potion : inventory->InventoryData.PotionInventory) {
            if (!potion) continue;
            ItemButton* button = place();
            if (!button) break;
            button->SetupButton(potion);
            if (first) SelectItem(*potion);
            first = false;
        }
    }
    if (eng::Text* note = m_EmptyNote.get()) note->gameObject().SetActive(first);
    if (ScrollList* list = m_List.get()) {
        list->SetOffset(0);
        list->Layout();
    }
}

void InventoryUIManager::SelectItem(const InventoryItem& item) {
    if (eng::Text* text = m_Description.get()) text->text = item.ItemName;
    if (eng::Image* icon = m_IconImage.get()) {
        // A null sprite switches the image off; a later selection with a picture switches it on
        // again.
        icon->sprite = item.ItemIcon;
        icon->SetEnabled(item.ItemIcon != nullptr);
    }
    if (eng::Text* details = m_Details.get()) details->text = item.Description;
}

void InventoryUIManager::SelectItem(const Potion& potion) {
    if (eng::Text* text = m_Description.get()) text->text = potion.name;
    if (eng::Image* icon = m_IconImage.get()) {
        icon->sprite = potion.icon;
        icon->SetEnabled(potion.icon != nullptr);
    }
    if (eng::Text* details = m_Details.get()) details->text = potion.Description();
}
