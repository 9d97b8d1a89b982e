// The inventory screen: three tabs (ingredients, potions, shards) listing what the player holds, one entry per
// record from a template in a scrolling list, and the selected entry's picture, name and description. Every tab
// change rebuilds it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runtime/Singleton.h"

class InventoryItem;
class ScrollList;
class Potion;

class InventoryUIManager : public Singleton<InventoryUIManager> {
public:
    static constexpr int kIngredients = 0;
    static constexpr int kPotions = 1;
    static constexpr int kShards = 2;

    eng::ObjRef m_ItemButtonTemplate;  // a template object carrying an ItemButton
    eng::ObjRef m_ItemButtonParent;
    eng::Ref<eng::Text> m_Description;  // the selected entry's name
    eng::Ref<eng::Image> m_IconImage;
    eng::Ref<eng::Text> m_Details;    // what the selected entry is and does
    eng::Ref<eng::Text> m_EmptyNote;  // shown while the tab lists nothing
    std::array<eng::Ref<eng::Image>, 3> m_Tabs;
    eng::Color tabColour{0.33f, 0.22f, 0.14f, 1};
    eng::Color chosenTabColour{0.58f, 0.36f, 0.13f, 1};  // its pale label keeps 4.5 : 1 on it
    // The scrolling list the entries sit in (their parent is its content); back to its start on every tab.
    eng::Ref<ScrollList> m_List;

    void DisplayCategory(int itemType);
    void SelectItem(const InventoryItem& item);
    void SelectItem(const Potion& potion);

    int32_t category() const { return m_Category; }

    void OnEnable() override;

private:
    int32_t m_Category = 0;
};
