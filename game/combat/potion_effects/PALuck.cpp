/*
 * Records the drink first so that PlayEffects can find its potion and drinker.
 */
#include "game/combat/potion_effects/PALuck.h"

bool PALuck::Drink(PlayerWizard& player, Potion& potionData) {
    PotionAction::Drink(player, potionData);
    PlayEffects();
    return true;
}
