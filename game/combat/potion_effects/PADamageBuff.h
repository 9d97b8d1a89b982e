// A timed damage multiplier: spells and missiles of the potion's element deal 1 + E/100 times their damage
// until the potion's duration has passed. Refused while a buff of that element is running.
#pragma once

#include <cstdint>

#include "game/combat/potion_effects/PotionAction.h"

class PADamageBuff : public PotionAction {
public:
    int32_t TimerIndex = -1;  // the latest drink's timer position in the HUD's list when it was made

    bool Drink(PlayerWizard& player, Potion& potionData) override;
};
