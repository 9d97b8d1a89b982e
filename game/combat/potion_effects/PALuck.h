// The luck potion: always accepted and used up. It plays its sound and effect; the game gives luck
// no further effect.
#pragma once

#include "game/combat/potion_effects/PotionAction.h"

class PALuck : public PotionAction {
public:
    bool Drink(PlayerWizard& player, Potion& potionData) override;
};
