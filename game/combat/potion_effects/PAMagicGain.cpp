/*
 * Gives back a share of maximum magic: with a maximum of 80 and effectiveness 50, ChangeMagic
 * receives 40.
 */
#include "game/combat/potion_effects/PAMagicGain.h"

#include "game/catalogue/Potion.h"
#include "game/combat/PlayerWizard.h"

bool PAMagicGain::Drink(PlayerWizard& player, Potion& potionData) {
    PotionAction::Drink(player, potionData);
    if (!(player.magic < player.maxMagic)) return false;
    player.ChangeMagic(player.maxMagic * potionData.Effectiveness() / 100.0f);
    PlayEffects();
    return true;
}
