/*
 * Works on a bloom block inside a shared profile: Start keeps the intensity found there as the
 * base, Update writes a fresh sum from that base so nothing drifts, and OnDestroy puts it back, as
 * the profile can outlive the component.
 */
#include "game/fx/PostProcessManager.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "game/fx/SpellCastCounter.h"
#include "game/runtime/Implementer.h"

void PostProcessManager::Start() {
    bloom = profile && profile->bloom ? &*profile->bloom : nullptr;
    if (bloom) bloomIntensity = bloom->intensity;
    // Casts made before the start count as seen and set off no flare.
    if (const SpellCastCounter* player = Implementer<SpellCastCounter>::Find()) castsSeen_ = player->SpellsCast();
}

void PostProcessManager::Update() {
    if (!bloom) return;
    const eng::Time& time = world().time;
    if (const SpellCastCounter* player = Implementer<SpellCastCounter>::Find();
        player && player->SpellsCast() != castsSeen_) {
        castsSeen_ = player->SpellsCast();
        flare_ = castFlare;
    }
    bloom->intensity = bloomIntensity + std::sin(time.time * bloomModSpeed) * bloomModulation + flare_;
    // With the defaults a 0.02 s frame takes off 1.5 × 0.02 / 0.6 = 0.05; a zero fade time drops
    // the flare after one frame.
    const float fade = castFlareTime > 0 ? castFlare * time.deltaTime / castFlareTime : flare_;
    flare_ = std::max(0.0f, flare_ - fade);
}

void PostProcessManager::OnDestroy() {
    if (bloom) bloom->intensity = bloomIntensity;
}
