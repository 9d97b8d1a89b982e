/*
 * Does the work potion kinds share: noting the drink, playing its effects and timing its buff.
 * DrinkPotion hands a potion to its own action, and the base Drink must run before PlayEffects,
 * which reads the fields it sets. Timed kinds pass a RunningBuff to StartBuff, and BuffTime works
 * from that copy until it takes the buff off the player.
 */
#include "game/combat/potion_effects/PotionAction.h"

#include <algorithm>

#include "engine/World.h"
#include "game/catalogue/Potion.h"
#include "game/combat/EffectTimer.h"
#include "game/combat/PlayerWizard.h"
#include "game/fx/AudioManager.h"
#include "game/runtime/UThread.h"
#include "game/ui/hud/HUD.h"

bool PotionAction::Drink(PlayerWizard& player, Potion& potionData) {
    consumer = &player;
    potion = &potionData;
    return true;
}

bool PotionAction::DrinkPotion(Potion& potion, PlayerWizard& player) {
    if (!potion.potionAction) return false;
    return potion.potionAction->Drink(player, potion);
}

void PotionAction::PlayEffects() {
    if (!potion) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffectAudio(potion->SFX);
    const eng::GameObject* effect = potion->visualEffect.get();
    PlayerWizard* player = consumer;
    // Parented at the template's own local offset; the effect is not removed here.
    if (effect && player) eng::World::Current().Instantiate(*effect, &player->gameObject());
}

// Captures the buff by value, because the caller's local object is gone while the task still runs.
void PotionAction::StartBuff(const RunningBuff& buff) {
    UThread::StartThread([buff](UThread& task) { BuffTime(buff, task); }, "default");
}

// Runs again until it calls End: with a duration of 10, a clock of 4 only updates the timer, while
// a clock of 10 removes the buff.
void PotionAction::BuffTime(const RunningBuff& buff, UThread& task) {
    if (!HUD::Exists()) return task.End();  // the battle scene has gone, and the buff with its player
    const float clock = task.timeLive();
    effect_timer::SetFill(buff.timer.get(), effect_timer::Share(clock, buff.duration));
    if (clock < buff.duration) return;
    effect_timer::Remove(buff.timer.get());
    // Removal goes by element alone, which works because the buff and resistance drinks refuse an
    // element already listed.
    if (PlayerWizard* player = PlayerWizard::Instance()) {
        if (buff.resistance) {
            auto& list = player->resistances;
            auto entry = std::find(list.begin(), list.end(), buff.element);
            if (entry != list.end()) list.erase(entry);
        } else {
            auto& list = player->DMGBUFF;
            auto entry =
                std::find_if(list.begin(), list.end(), [&](const PotionBuff& b) { return b.element == buff.element; });
            if (entry != list.end()) list.erase(entry);
        }
    }
    task.End();
}
