// The potions carried into a run. Entries are the inventory's own potion records (shared), and a position may
// be null once its potion is drunk; the preparation screen keeps the list at potionLimit or fewer.
#pragma once

#include <memory>
#include <vector>

#include "game/catalogue/Potion.h"

struct PotionBelt {
    static constexpr int potionLimit = 3;
    std::vector<std::shared_ptr<Potion>> potions;
};
