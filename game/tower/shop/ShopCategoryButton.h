// One tab of the shop: the category key it shows ("Ingredients", "Spellshards", "Familiars", "Potion", "Sell").
#pragma once

#include <string>

#include "engine/Component.h"

class ShopCategoryButton : public eng::ComponentBase<ShopCategoryButton> {
public:
    static constexpr const char* kPrefix = "ShopTab_";  // followed by the key: the tab's object name

    std::string Category;

    // Shows the tab's category in the shop, the tab itself selected.
    void OnClick();
};
