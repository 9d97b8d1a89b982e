// The shield: the caster ignores every element's damage (All in its immunities) for the spell's duration,
// with a HUD timer. A shield cast while All is already among the immunities does nothing and costs nothing.
#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "game/combat/spell_actions/SpellAction.h"

class UThread;

class SAShield : public SpellAction {
public:
    int32_t TimerIndex = 0;              // position of the timer in the HUD's list when the shield ended
    ActionRef<eng::ObjRef> PotionTimer;  // the running shield's HUD timer

    void Cast(PlayerWizard& player, Entity* entity, Spell& spellData) override;

    // The shield's task, once per frame.
    void ProtectPlayer(UThread& task);
};
