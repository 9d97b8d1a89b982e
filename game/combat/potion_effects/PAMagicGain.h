// Restores E percent of the player's maximum magic, never above the maximum.
// Refused at full magic, so the potion stays for later.
#pragma once

#include "game/combat/potion_effects/PotionAction.h"

class PAMagicGain : public PotionAction {
public:
    bool Drink(PlayerWizard& player, Potion& potionData) override;
};
