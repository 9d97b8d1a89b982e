/*
 * Maps loot types to names and back through one array, using the enum's value as the index.
 */
#include "game/catalogue/loot/LootType.h"

#include <array>

namespace {

// The order must follow the enum's values 0 to 3.
constexpr std::array<const char*, 4> kLootTypeNames = {"Basic", "Special", "Boss", "Completion"};

}  // namespace

const char* LootTypeName(LootType type) {
    auto i = static_cast<int32_t>(type);
    // A value outside the array gives the empty text.
    return (i >= 0 && i < static_cast<int32_t>(kLootTypeNames.size())) ? kLootTypeNames[static_cast<size_t>(i)] : "";
}

std::optional<LootType> LootTypeFromName(const std::string& name) {
    for (size_t i = 0; i < kLootTypeNames.size(); ++i)
        if (name == kLootTypeNames[i]) return static_cast<LootType>(i);
    return std::nullopt;
}
