// The shared action record a spell names: one record serves every spell naming it and keeps its latest cast,
// so a later cast overwrites what a still-running effect reads. Kinds override Cast and call this base first.
#pragma once

#include <memory>

#include "engine/Ref.h"
#include "game/catalogue/Element.h"
#include "game/combat/spell_actions/ActionRef.h"

namespace eng {
class GameObject;
}
class PlayerWizard;
class Entity;
class Spell;

// Made with std::make_shared: the effect tasks hold the record weakly and end once it is gone.
class SpellAction : public std::enable_shared_from_this<SpellAction> {
public:
    virtual ~SpellAction() = default;

    // The latest cast's caster, target and spell; overwritten by every cast.
    ActionRef<eng::Ref<PlayerWizard>> caster;
    ActionRef<eng::Ref<Entity>> target;
    const Spell* spell = nullptr;

    // Cast the moment its rune is recognised rather than after the combo delay (a shield must guard at once).
    bool instant = false;

    // Stores the cast, pays the spell's cost and spawns its effect.
    virtual void Cast(PlayerWizard& player, Entity* entity, Spell& spellData);

    // Hands a cast of `spell` to the spell's own action; a spell without one does nothing (logged).
    static void CastSpell(Spell& spell, PlayerWizard& player, Entity* entity);

    // The Modifier of the first DMGBUFF entry of `element`, or 1.
    static float DamageModifier(const PlayerWizard& player, Element element);

protected:
    // A fresh, self-removing copy of `effectTemplate` placed by the spell's spawn origin against the stored
    // target and caster; nothing when the template is absent.
    eng::GameObject* SpawnEffect(const eng::GameObject* effectTemplate) const;
    // The stored target and caster, read as absent once removed (or from another world).
    Entity* LiveTarget() const { return target.get(); }
    PlayerWizard* LiveCaster() const { return caster.get(); }
};
