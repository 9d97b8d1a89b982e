/*
 * Lists the element among the player's resistances and leaves its removal to the timed task that
 * StartBuff launches.
 */
#include "game/combat/potion_effects/PADamageResist.h"

#include <algorithm>

#include "game/catalogue/Potion.h"
#include "game/combat/PlayerWizard.h"
#include "game/ui/hud/HUD.h"

bool PADamageResist::Drink(PlayerWizard& player, Potion& potionData) {
    const Element element = potionData.affectedElement;
    const auto& resisted = player.resistances;
    // The element must not be listed twice, since BuffTime erases a single entry.
    if (std::find(resisted.begin(), resisted.end(), element) != resisted.end()) return false;
    PotionAction::Drink(player, potionData);
    RunningBuff buff;
    buff.element = element;
    // For a resistance the strength lengthens the effect instead of deepening it.
    buff.duration = potionData.duration * (potionData.Effectiveness() / 100.0f + 1.0f);
    // Sends BuffTime to the resistances list; left false, it would search DMGBUFF and the
    // resistance would stay.
    buff.resistance = true;
    if (HUD* hud = HUD::Instance()) {
        TimerIndex = hud->AddPotionTimer(potionData);
        buff.timer = hud->PotionTimers.back();
    }
    player.resistances.push_back(element);
    StartBuff(buff);
    PlayEffects();
    return true;
}
