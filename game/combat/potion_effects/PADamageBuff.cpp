/*
 * Adds the element's multiplier to the player's list and leaves its removal to the timed task that
 * StartBuff launches.
 */
#include "game/combat/potion_effects/PADamageBuff.h"

#include <algorithm>

#include "game/catalogue/Potion.h"
#include "game/combat/PlayerWizard.h"
#include "game/ui/hud/HUD.h"

bool PADamageBuff::Drink(PlayerWizard& player, Potion& potionData) {
    const Element element = potionData.affectedElement;
    const auto& buffs = player.DMGBUFF;
    if (std::any_of(buffs.begin(), buffs.end(), [element](const PotionBuff& b) { return b.element == element; }))
        return false;
    PotionAction::Drink(player, potionData);
    RunningBuff buff;
    buff.element = element;
    buff.duration = potionData.duration;
    if (HUD* hud = HUD::Instance()) {
        TimerIndex = hud->AddPotionTimer(potionData);
        buff.timer = hud->PotionTimers.back();
    }
    // Effectiveness 25 gives 25 / 100 + 1 = 1.25. SpellAction::DamageModifier reads this entry,
    // and BuffTime later erases it by element.
    player.DMGBUFF.push_back({element, potionData.Effectiveness() / 100.0f + 1.0f});
    StartBuff(buff);
    PlayEffects();
    return true;
}
