/*
 * Heals by a share of maximum health: with a maximum of 200 and effectiveness 25, Heal receives
 * 50.
 */
#include "game/combat/potion_effects/PAHealthGain.h"

#include "game/catalogue/Potion.h"
#include "game/combat/PlayerWizard.h"

bool PAHealthGain::Drink(PlayerWizard& player, Potion& potionData) {
    PotionAction::Drink(player, potionData);
    if (!(player.health < player.maxHealth)) return false;
    player.Heal(player.maxHealth * potionData.Effectiveness() / 100.0f);
    PlayEffects();
    return true;
}
