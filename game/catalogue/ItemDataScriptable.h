// A catalogue entry for one item. Whoever holds the entry holds the item record itself (shared, never copied),
// so recipes, loot tables and gift lists all see the one record the catalogue finds by name.
#pragma once

#include <memory>
#include <vector>

#include "game/catalogue/InventoryItem.h"

struct ItemDataScriptable {
    std::shared_ptr<InventoryItem> Item = std::make_shared<InventoryItem>();
};

// A named list of catalogue entries (the save file's test grant uses one).
struct ItemListScriptable {
    std::string name;
    std::vector<std::shared_ptr<ItemDataScriptable>> Items;
};
