/*
 * Adds Element::All to the caster's immunities and starts a task that takes it out again when the
 * shield runs out. The task reads the spell, caster and timer from the shared record.
 */
#include "game/combat/spell_actions/SAShield.h"

#include <algorithm>

#include "game/catalogue/Spell.h"
#include "game/combat/EffectTimer.h"
#include "game/combat/PlayerWizard.h"
#include "game/runtime/UThread.h"
#include "game/ui/hud/HUD.h"

void SAShield::Cast(PlayerWizard& player, Entity* entity, Spell& spellData) {
    const auto& immune = player.immunities;
    // Must come before SpellAction::Cast, which charges the cost and overwrites the caster and
    // spell that a running shield's task still reads.
    if (std::find(immune.begin(), immune.end(), Element::All) != immune.end()) return;
    SpellAction::Cast(player, entity, spellData);
    player.immunities.push_back(Element::All);
    // Without a HUD no new timer is assigned, so the old handle must not linger.
    PotionTimer.Reset();
    if (HUD* hud = HUD::Instance()) PotionTimer = hud->AddSpellTimer(spellData);
    UThread::StartThread(WhileOwnerLives(weak_from_this(), &SAShield::ProtectPlayer), "default");
}

void SAShield::ProtectPlayer(UThread& task) {
    if (!HUD::Exists() || !spell) return task.End();
    const float t = task.timeLive();
    const float lasts = spell->LastingSeconds();
    effect_timer::SetFill(PotionTimer.get(), effect_timer::Share(t, lasts));
    if (t < lasts) return;
    TimerIndex = effect_timer::Remove(PotionTimer.get());
    PotionTimer.Reset();
    if (PlayerWizard* player = LiveCaster()) {
        auto& immune = player->immunities;
        auto all = std::find(immune.begin(), immune.end(), Element::All);
        if (all != immune.end()) immune.erase(all);
    }
    task.End();
}
