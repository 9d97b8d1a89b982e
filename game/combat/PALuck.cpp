/*
 * Runs the shared drink step, plays the effects and reports success.
 */
#include "game/combat/PALuck.h"

bool PALuck::Drink(PlayerWizard& player, Potion& potionData) {
    PotionAction::Drink(player, potionData);
    PlayEffects();
    return true;
}
