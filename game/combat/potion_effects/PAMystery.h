// The mystery potion: drinks one catalogue potion drawn at random from PossibleEffects, with that potion's own
// strength, element, duration, sound and effect. Used up only when the drawn potion took effect.
#pragma once

#include <memory>
#include <vector>

#include "game/catalogue/PotionDataScriptable.h"
#include "game/combat/potion_effects/PotionAction.h"

class PAMystery : public PotionAction {
public:
    // Weak: a mystery potion listing itself (or one that lists it back) would otherwise own a cycle that is never
    // freed. An entry the catalogue no longer holds is a draw that refuses.
    std::vector<std::weak_ptr<PotionDataScriptable>> PossibleEffects;

    // Refuses with an empty list, and refuses a draw that leads back into this same record while it is
    // drinking (a list naming mystery potions could otherwise recurse without end).
    bool Drink(PlayerWizard& player, Potion& potionData) override;

private:
    bool m_Drinking = false;
};
