#include "game/combat/spell_actions/SADoT.h"

#include <cmath>

#include "game/catalogue/Spell.h"
#include "game/combat/EffectTimer.h"
#include "game/combat/Entity.h"
#include "game/combat/PlayerWizard.h"
#include "game/runtime/UThread.h"
#include "game/ui/hud/HUD.h"

void SADoT::Cast(PlayerWizard& player, Entity* entity, Spell& spellData) {
    SpellAction::Cast(player, entity, spellData);
    // A second damage over time of the same record would share its hit count: the earlier one stops. Its task
    // is ended even where the scene shows no timer for it.
    if (UThread* running = thread.get()) running->End();
    RemoveTimer();
    dotHits = 0;
    if (HUD* hud = HUD::Instance()) PotionTimer = hud->AddSpellTimer(spellData);
    thread = UThread::StartThread(WhileOwnerLives(weak_from_this(), &SADoT::DamagePlayerOverTime), "Damage Over Time");
}

void SADoT::DamagePlayerOverTime(UThread& task) {
    Entity* entity = LiveTarget();
    if (!entity || !spell) {
        RemoveTimer();
        return task.End();
    }
    const float t = task.timeLive();
    // Compared as floats: an interval of 0 makes the quotient infinite, which must not become an integer.
    const float due = std::floor(t / spell->intervalTime);
    if (due > static_cast<float>(dotHits)) {
        const PlayerWizard* player = LiveCaster();
        const float modifier = player ? DamageModifier(*player, spell->damageType) : 1.0f;
        // An absent pool id counts as not empty: copied spells always show the per-hit effect.
        if (!spell->DOTVEPoolID || !spell->DOTVEPoolID->empty()) SpawnEffect(spell->DOTVisualEffect.get());
        entity->Damage(modifier * spell->Damage(), spell->damageType);
        ++dotHits;
    }
    effect_timer::SetFill(PotionTimer.get(), effect_timer::Share(t, spell->duration));
    if (t > spell->duration) {
        RemoveTimer();
        task.End();
    }
}

void SADoT::RemoveTimer() {
    effect_timer::Remove(PotionTimer.get());
    PotionTimer.Reset();
}
