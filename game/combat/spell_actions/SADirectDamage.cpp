#include "game/combat/spell_actions/SADirectDamage.h"

#include "game/catalogue/Spell.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/runtime/UThread.h"

void SADirectDamage::Cast(PlayerWizard& player, Entity* entity, Spell& spellData) {
    SpellAction::Cast(player, entity, spellData);
    UThread::StartThread(WhileOwnerLives(weak_from_this(), &SADirectDamage::DamagePlayer), "default");
}

void SADirectDamage::DamagePlayer(UThread& task) {
    if (!spell) return task.End();
    if (task.timeLive() < spell->duration) return;
    // The record is shared: an impact still pending when another spell of this action was cast lands with the
    // newer spell on the newer target.
    if (Entity* entity = LiveTarget()) {
        const PlayerWizard* player = LiveCaster();
        const float modifier = player ? DamageModifier(*player, spell->damageType) : 1.0f;
        entity->Damage(modifier * spell->Damage(), spell->damageType);
    }
    task.End();
}
