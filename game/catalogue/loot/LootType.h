// What an entity drops when it dies; selects the dungeon's loot table, the chest and the extra roll.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class LootType : int32_t { Basic = 0, Special = 1, Boss = 2, Completion = 3 };

const char* LootTypeName(LootType type);
std::optional<LootType> LootTypeFromName(const std::string& name);
