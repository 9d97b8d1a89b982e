/*
 * Fills and removes the HUD timers of running effects, and copes with an absent timer, an absent
 * HUD or a timer the HUD does not list.
 */
#include "game/combat/EffectTimer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/PotionTimer.h"

namespace effect_timer {

void SetFill(eng::GameObject* timer, float share) {
    if (!timer) return;
    if (auto* pt = timer->GetComponent<PotionTimer>())
        if (eng::Image* fill = pt->TimerImage.get()) fill->SetFillAmount(share);
}

int32_t Remove(eng::GameObject* timer) {
    if (!timer) return -1;
    int32_t index = -1;
    if (HUD* hud = HUD::Instance()) {
        auto& list = hud->PotionTimers;
        auto it = std::find_if(list.begin(), list.end(), [timer](const eng::ObjRef& r) { return r.get() == timer; });
        if (it != list.end()) {
            // Taken before the erase: the third timer gives 2, and those behind it then move up by
            // one.
            index = static_cast<int32_t>(it - list.begin());
            list.erase(it);
        }
    }
    timer->world().Destroy(timer);
    return index;
}

}  // namespace effect_timer
