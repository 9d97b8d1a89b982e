// A timed resistance: damage of the potion's element is halved for duration x (1 + E/100) seconds, the
// strength lengthening it. Refused while the player already resists that element, from the start or a potion.
#pragma once

#include <cstdint>

#include "game/combat/potion_effects/PotionAction.h"

class PADamageResist : public PotionAction {
public:
    int32_t TimerIndex = -1;  // the latest drink's timer position in the HUD's list when it was made

    bool Drink(PlayerWizard& player, Potion& potionData) override;
};
