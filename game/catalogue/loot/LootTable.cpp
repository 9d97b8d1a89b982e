#include "game/catalogue/loot/LootTable.h"

#include "engine/World.h"

const Loot* LootTable::GetLoot() const {
    eng::World* world = eng::World::CurrentOrNull();
    if (!world) return nullptr;
    return LootForRoll(world->random.Range(0, 100));
}

const Loot* LootTable::LootForRoll(int roll) const {
    // 64-bit sum: content weights are 32-bit and a careless table must not wrap around.
    int64_t sum = 0;
    for (const Loot& entry : loot) {
        sum += entry.SpawnChance;
        if (sum >= roll) return &entry;
    }
    return nullptr;
}

int LootTable::TotalChance() const {
    int64_t sum = 0;
    for (const Loot& entry : loot) sum += entry.SpawnChance;
    return static_cast<int>(sum);
}
