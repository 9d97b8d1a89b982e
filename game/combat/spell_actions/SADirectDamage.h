// A spell that strikes once: after the spell's travel time (its duration) the latest cast's target takes the
// spell's damage, buffed by the caster's damage buff of the spell's element.
#pragma once

#include "game/combat/spell_actions/SpellAction.h"

class UThread;

class SADirectDamage : public SpellAction {
public:
    void Cast(PlayerWizard& player, Entity* entity, Spell& spellData) override;

    // The impact task: lands once its time reaches the spell's duration, then ends.
    void DamagePlayer(UThread& task);
};
