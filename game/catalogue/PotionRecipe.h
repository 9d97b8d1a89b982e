// A brewing recipe: its name (also the entry in the learned-recipe list), the ingredients it takes
// (quick brewing shows and checks the first two) and the potion it makes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/PotionDataScriptable.h"

struct PotionRecipe {
    std::string RecipeName;
    const eng::Sprite* RecipeIcon = nullptr;
    const eng::Sprite* UseIcon = nullptr;
    std::vector<std::shared_ptr<ItemDataScriptable>> IngredientsNeeded;
    std::shared_ptr<PotionDataScriptable> ResultingPotion;
};
