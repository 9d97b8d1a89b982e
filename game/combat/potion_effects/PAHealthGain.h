// Restores E percent of the player's maximum health, never above the maximum.
// Refused at full health, so the potion stays for later.
#pragma once

#include "game/combat/potion_effects/PotionAction.h"

class PAHealthGain : public PotionAction {
public:
    bool Drink(PlayerWizard& player, Potion& potionData) override;
};
