/*
 * Chooses what a dungeon gives, scanning its recipes for the first unknown one and mapping a loot
 * type to its table.
 */
#include "game/catalogue/DungeonSet.h"

#include <algorithm>

std::shared_ptr<PotionRecipe> DungeonSet::GetRecipe(const std::vector<std::string>& knownPotions) const {
    for (const std::shared_ptr<PotionRecipe>& recipe : PossibleRecipes) {
        if (!recipe) continue;
        if (std::find(knownPotions.begin(), knownPotions.end(), recipe->RecipeName) == knownPotions.end())
            return recipe;
    }
    return nullptr;
}

std::shared_ptr<PotionRecipe> DungeonSet::GetRecipe() const {
    // Without an inventory nothing is known yet, which is what a fresh player's list says too.
    static const std::vector<std::string> kNone;
    // Both an uninstalled source and a source returning null lead to the empty list, so the first
    // non-null recipe is offered.
    const std::vector<std::string>* known = KnownPotionsSource ? KnownPotionsSource() : nullptr;
    return GetRecipe(known ? *known : kNone);
}

const LootTable& DungeonSet::TableFor(LootType type) const {
    switch (type) {
        case LootType::Special:
            return SpecialLoot;
        case LootType::Boss:
            return BossLoot;
        case LootType::Completion:
            return CompletionLoot;
        case LootType::Basic:
            break;
    }
    // Basic and any value outside the enum end here, so a reference to a real table is returned in
    // every case.
    return BasicLoot;
}
