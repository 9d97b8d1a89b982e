// The working inventory. Item lists hold shared records (catalogue records for restored items, copies for loot);
// potions are held copies. Entry i of each list runs in step with entry i of the same list of InventorySave.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/Potion.h"

struct InventoryData {
    std::vector<std::shared_ptr<InventoryItem>> IngredientInventory;  // ingredients and filler ingredients
    std::vector<std::shared_ptr<Potion>> PotionInventory;
    std::vector<std::shared_ptr<InventoryItem>> SpellShardInventory;  // spell shards and boss shards
    std::vector<std::shared_ptr<InventoryItem>> FamiliarInventory;
    std::vector<std::string> KnownPotions;
};
