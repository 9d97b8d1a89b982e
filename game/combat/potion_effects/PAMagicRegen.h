// The magic regeneration potion: always accepted and used up; it plays its sound and effect and changes
// nothing else (the player has no regeneration of its own to speed up).
#pragma once

#include "game/combat/potion_effects/PotionAction.h"

class PAMagicRegen : public PotionAction {
public:
    bool Drink(PlayerWizard& player, Potion& potionData) override;
};
