/*
 * Records the drink first, because PlayEffects does nothing without a potion.
 */
#include "game/combat/potion_effects/PAMagicRegen.h"

bool PAMagicRegen::Drink(PlayerWizard& player, Potion& potionData) {
    PotionAction::Drink(player, potionData);
    PlayEffects();
    return true;
}
