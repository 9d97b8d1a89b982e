// An item the player can own (ingredients, shards, familiars), identified everywhere by its exact ItemName.
// Copies are new records sharing pictures and sounds; held items other than loot are the catalogue's own records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

enum class ItemType : int32_t {
    SpellShard = 0,  // Usage names the spell it unlocks
    Ingredient = 1,
    FillerIngredient = 2,  // fills a brewing slot without steering the recipe choice
    Potion = 3,            // potions themselves are Potion records, never items in the inventory
    Familiar = 4,
    BossShard = 5,  // Usage is the DungeonID of its dungeon set
};

const char* ItemTypeName(ItemType type);
std::optional<ItemType> ItemTypeFromName(const std::string& name);

class InventoryItem {
public:
    InventoryItem() = default;
    // Loot and the save file's test grant make copies; UseIcon and RarityColour stay unset on a copy.
    InventoryItem(const InventoryItem& source);
    InventoryItem& operator=(const InventoryItem&) = delete;  // a record is copied into a new one, never over one
    InventoryItem(InventoryItem&&) = default;
    InventoryItem& operator=(InventoryItem&&) = default;

    std::string ItemName;
    ::ItemType ItemType = ::ItemType::Ingredient;
    int32_t ItemBuyValue = 0;
    int32_t ItemSellValue = 0;
    int32_t ItemCount = 1;  // carried with the record; the count held lives in the matching ItemSave
    const eng::AudioClip* SFX = nullptr;
    const eng::Sprite* ItemIcon = nullptr;
    const eng::Sprite* ItemBackgroundIcon = nullptr;
    const eng::Sprite* UseIcon = nullptr;
    eng::Color BackgroundColour{};
    eng::Color RarityColour{};
    std::string Description;
    std::string Usage;
};
