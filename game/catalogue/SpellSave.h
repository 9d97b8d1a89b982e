// The stored spell collection: the book in slot order and every unlocked spell, each as name and level.
// Stored as compact JSON ({"PreparedSpells":[{"id":..,"level":..}],"spells":[...]}), UTF-8, then Base64.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpellSaveData {
    std::string id;
    int32_t level = 0;
    bool operator==(const SpellSaveData&) const = default;
};

struct SpellSave {
    std::vector<SpellSaveData> PreparedSpells;
    std::vector<SpellSaveData> spells;
    bool operator==(const SpellSave&) const = default;
};
