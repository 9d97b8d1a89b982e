// The HUD timers of running spell and potion effects, as the effects handle them: each effect holds its own
// timer object and finds it in the HUD's list only when it ends, since earlier timers ending shift the positions.
#pragma once

#include <cstdint>

namespace eng {
class GameObject;
}

namespace effect_timer {

// Shows `share` (0 to 1) of the effect's time as gone; nothing for an absent timer.
void SetFill(eng::GameObject* timer, float share);
// Takes the timer out of the HUD's list and destroys it; returns the position it had, or -1 if it was not listed.
int32_t Remove(eng::GameObject* timer);
// clock / duration, or 1 for an effect without duration (it ends in its first frame).
inline float Share(float clock, float duration) { return duration > 0 ? clock / duration : 1.0f; }

}  // namespace effect_timer
