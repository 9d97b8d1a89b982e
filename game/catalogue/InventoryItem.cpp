/*
 * Translates item types to and from names through a table indexed by enum value, and defines how
 * an item record is copied.
 */
#include "game/catalogue/InventoryItem.h"

#include <array>

namespace {

// Must stay in enumerator order: "BossShard" at index 5 is ItemType::BossShard.
constexpr std::array<const char*, 6> kItemTypeNames = {"SpellShard", "Ingredient", "FillerIngredient",
                                                       "Potion",     "Familiar",   "BossShard"};

}  // namespace

const char* ItemTypeName(ItemType type) {
    auto i = static_cast<int32_t>(type);
    return (i >= 0 && i < static_cast<int32_t>(kItemTypeNames.size())) ? kItemTypeNames[static_cast<size_t>(i)] : "";
}

std::optional<ItemType> ItemTypeFromName(const std::string& name) {
    for (size_t i = 0; i < kItemTypeNames.size(); ++i)
        if (name == kItemTypeNames[i]) return static_cast<ItemType>(i);
    return std::nullopt;
}

// Members are listed by hand, so a new field has to be added here or copies will carry its
// default. Sound and picture pointers are copied as pointers, which is how copies share them.
InventoryItem::InventoryItem(const InventoryItem& source)
    : ItemName(source.ItemName),
      ItemType(source.ItemType),
      ItemBuyValue(source.ItemBuyValue),
      ItemSellValue(source.ItemSellValue),
      ItemCount(source.ItemCount),
      SFX(source.SFX),
      ItemIcon(source.ItemIcon),
      ItemBackgroundIcon(source.ItemBackgroundIcon),
      BackgroundColour(source.BackgroundColour),
      Description(source.Description),
      Usage(source.Usage) {}
