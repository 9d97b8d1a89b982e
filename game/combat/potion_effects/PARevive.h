// Restores E percent of maximum health to a player who has none left. Only the death check can use it:
// tapped while alive it is refused.
#pragma once

#include "game/combat/potion_effects/PotionAction.h"

class PARevive : public PotionAction {
public:
    bool Drink(PlayerWizard& player, Potion& potionData) override;
};
