/*
 * Heals only when health is zero or below: a maximum of 200 and effectiveness 50 give Heal 100.
 */
#include "game/combat/potion_effects/PARevive.h"

#include "game/catalogue/Potion.h"
#include "game/combat/PlayerWizard.h"

bool PARevive::Drink(PlayerWizard& player, Potion& potionData) {
    PotionAction::Drink(player, potionData);
    if (player.health > 0) return false;
    player.Heal(player.maxHealth * potionData.Effectiveness() / 100.0f);
    PlayEffects();
    return true;
}
