// One magic missile in flight, on its pooled object: a ballistic path from its launch point that lands, after
// the flight time, just in front of what the tap hit. It cannot miss; the player resolves its arrival.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

class MagicMissile : public eng::ComponentBase<MagicMissile> {
public:
    // How far before the hit point (world z) the missile comes down, so it bursts in front of the collider.
    static constexpr float kLandingOffsetZ = 0.3f;
    // The head's glow: the trail's colour, or this one for a missile without a trail.
    static constexpr eng::Color kGlowColour{0.7f, 0.45f, 1, 1};
    static constexpr float kGlowRadius = 0.07f;

    eng::Transform* trans = nullptr;
    eng::Ref<eng::ParticleSystem> ps;
    eng::Vec3 initPos{};
    eng::Vec3 velocity{};
    eng::Vec3 gravity{};
    float time = 0;
    float damage = 0;

    // Where a missile starts relative to the player: the random point (h, v) pushed outwards by the deadzone,
    // `distance` in front. h = v = 0 has no direction to push along and starts on the player's axis.
    static eng::Vec3 SpawnOffset(float h, float v, float deadzone, float distance);

    // Sets the path from the object's current position: bent back towards the player's axis by `amplitude`
    // per unit of offset, arriving at (hit.x, hit.y, hit.z - 0.3) after `flightTime` seconds. The object glows
    // from then on (one glow hint, kept with the pooled object between flights).
    void Launch(eng::Vec3 playerPosition, eng::Vec3 hitPoint, float amplitude, float flightTime, float missileDamage);

    eng::Vec3 PositionAt(float t) const { return initPos + velocity * t + gravity * (0.5f * t * t); }

    // One frame of flight: moves and turns the missile along its path. True once it has arrived, that is in
    // the first frame whose time exceeds the flight time.
    bool Advance(float deltaTime, float flightTime);

private:
    void ShowGlow();
};
