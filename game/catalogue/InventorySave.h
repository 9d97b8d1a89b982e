// The stored inventory: item names with held counts, potions by GUID, name, level and base effectiveness,
// and the learned recipes. Stored as compact JSON with keys in field order, UTF-8, then Base64.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ItemSave {
    std::string ID;     // the item's ItemName
    int32_t count = 0;  // held; 1 or more in a kept inventory
    bool operator==(const ItemSave&) const = default;
};

struct PotionSave {
    int32_t GUID = 0;
    std::string ID;  // the potion's name
    int32_t level = 0;
    float effectiveness = 0;  // the base value, not Effectiveness
    bool operator==(const PotionSave&) const = default;
};

struct InventorySave {
    std::vector<ItemSave> IngredientInventory;
    std::vector<PotionSave> PotionInventory;
    std::vector<ItemSave> SpellShardInventory;
    std::vector<ItemSave> FamiliarInventory;
    // Recipe names learned by brewing; loot records the resulting potion's name instead.
    std::vector<std::string> KnownPotions;
    bool operator==(const InventorySave&) const = default;
};
