// Damage over time with a HUD timer: the spell's full damage once per interval, at most one hit a frame (slow
// frames make the hits lag), until its duration has passed. Recasting the shared record starts it over.
#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "game/combat/spell_actions/SpellAction.h"
#include "game/runtime/TaskRef.h"

class SADoT : public SpellAction {
public:
    int32_t dotHits = 0;                  // hits dealt by the running damage over time
    int32_t TimerIndex = 0;               // not read by the action
    ActionRef<eng::ObjRef> PotionTimer;   // the HUD timer of the running damage over time
    ActionRef<TaskRef> thread;            // the running task

    void Cast(PlayerWizard& player, Entity* entity, Spell& spellData) override;

    // The task "Damage Over Time", once per frame.
    void DamagePlayerOverTime(UThread& task);

private:
    void RemoveTimer();
};
