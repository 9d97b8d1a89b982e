// One loot entry: it gives the first thing set of item, potion, crystals above 0, map fragments above 0 and
// recipe, in that order. SpawnChance is its weight in points out of 100 (0 for entries made at run time).
#pragma once

#include <cstdint>
#include <memory>

#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/PotionRecipe.h"

struct Loot {
    std::shared_ptr<ItemDataScriptable> itemData;
    std::shared_ptr<PotionDataScriptable> potionData;
    int32_t Crystals = 0;
    int32_t MapFragment = 0;
    std::shared_ptr<PotionRecipe> RecipeToAdd;
    int32_t SpawnChance = 0;
};
