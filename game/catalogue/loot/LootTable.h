// A weighted loot table: one roll 0..99 from the world's generator walks the entries in order and takes the
// first whose running sum of SpawnChance reaches the roll. Content keeps every table's weights at 99 or more.
#pragma once

#include <string>
#include <vector>

#include "game/catalogue/loot/Loot.h"

class LootTable {
public:
    std::string name;  // for messages about the table
    std::vector<Loot> loot;

    // One draw; null when the weights run out before the roll (a table summing to less than 99).
    const Loot* GetLoot() const;
    // The same walk for a given roll, so a caller or checker can see every roll's outcome.
    const Loot* LootForRoll(int roll) const;
    int TotalChance() const;
};
