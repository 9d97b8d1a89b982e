/*
 * Does the work spell actions share: charging the cast, spawning its effect and looking up damage
 * buffs. CastSpell routes a spell to its action, whose override calls the base Cast to store
 * caster, target and spell in the shared record. SpawnEffect and the later tasks read that record,
 * so a newer cast through it changes what they see.
 */
#include "game/combat/spell_actions/SpellAction.h"

#include <cassert>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/PotionBuff.h"
#include "game/catalogue/Spell.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/runtime/AutoDestroyPS.h"

void SpellAction::Cast(PlayerWizard& player, Entity* entity, Spell& spellData) {
    assert(!weak_from_this().expired() && "SpellAction: action records are shared; make them with std::make_shared");
    caster = &player;
    target = entity;
    spell = &spellData;
    // Paid here, when the spell takes effect, not when it was recognised.
    player.ChangeMagic(-spellData.cost);
    // Must follow the assignments above: SpawnEffect returns null while spell is unset and places
    // the effect by the stored target or caster.
    SpawnEffect(spellData.visualEffect.get());
    // The rising count tells two casts of the same spell apart.
    player.lastCast = {&spellData, player.lastCast.count + 1};
}

void SpellAction::CastSpell(Spell& spell, PlayerWizard& player, Entity* entity) {
    if (!spell.castAction) {
        eng::LogWarning("spell \"" + spell.name + "\" has no action; the cast does nothing");
        return;
    }
    spell.castAction->Cast(player, entity, spell);
}

// The first match wins. An entry of 1.25 turns 40 damage into 50, and without a match the factor 1
// leaves it unchanged.
float SpellAction::DamageModifier(const PlayerWizard& player, Element element) {
    for (const PotionBuff& buff : player.DMGBUFF)
        if (buff.element == element) return buff.Modifier;
    return 1.0f;
}

eng::GameObject* SpellAction::SpawnEffect(const eng::GameObject* effectTemplate) const {
    if (!effectTemplate || !spell) return nullptr;
    eng::World& world = eng::World::Current();
    eng::GameObject* effect = nullptr;
    switch (spell->visualEffectSpawn) {
        case PSSpawnOrigin::Target: {
            const eng::Transform& t = effectTemplate->transform();
            if (Entity* entity = LiveTarget())
                effect = world.Instantiate(*effectTemplate, entity->Center(), t.localRotation);
            else
                effect = world.Instantiate(*effectTemplate);
            break;
        }
        case PSSpawnOrigin::Caster:
            if (PlayerWizard* player = LiveCaster()) {
                effect = world.Instantiate(*effectTemplate, &player->gameObject());
                // Overrides the template's own offset, so the effect sits at the caster's origin.
                effect->transform().localPosition = eng::Vec3::Zero();
                effect->transform().localScale = eng::Vec3::One();
                break;
            }
            [[fallthrough]];  // no caster to attach to: the world origin is the only placement left
        default:
            effect = world.Instantiate(*effectTemplate, eng::Vec3::Zero(), effectTemplate->transform().localRotation);
            effect->transform().localScale = eng::Vec3::One();
            break;
    }
    // Spell effects are fresh copies, not pooled: they remove themselves once their particles are done.
    AutoDestroyPS* autoDestroy = effect->GetComponent<AutoDestroyPS>();
    if (!autoDestroy) {
        // Switched off so that PooledItem is set before the effect becomes active again. A
        // template that brings its own AutoDestroyPS keeps its settings.
        effect->SetActive(false);
        autoDestroy = &effect->AddComponent<AutoDestroyPS>();
        autoDestroy->PooledItem = false;
    }
    effect->SetActive(true);
    return effect;
}
