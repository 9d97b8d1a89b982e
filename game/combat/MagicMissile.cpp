/*
 * Flies a missile along a curve that is fixed at launch. Launch derives a starting velocity and a
 * constant pull from the start, the target and the flight time; Advance then places the missile by
 * the time flown, so Launch must come first.
 */
#include "game/combat/MagicMissile.h"

#include "engine/GlowRenderer.h"

// Pushes (h, v) outwards along its own direction: (3, 4) with a deadzone of 5 becomes (6, 8).
eng::Vec3 MagicMissile::SpawnOffset(float h, float v, float deadzone, float distance) {
    eng::Vec3 n = eng::Vec3(h, v, 0).Normalized();
    return {h + n.x * deadzone, v + n.y * deadzone, distance};
}

void MagicMissile::Launch(eng::Vec3 playerPosition, eng::Vec3 hitPoint, float amplitude, float flightTime,
                          float missileDamage) {
    trans = &transform();
    if (!ps) ps = gameObject().GetComponentInChildren<eng::ParticleSystem>(true);
    ShowGlow();
    initPos = trans->position();
    // The pull acts in x and y only, towards the player. With a pull of 2 and a flight time of 2,
    // covering 10 needs a velocity of (10 - 4) / 2 = 3.
    gravity = {(playerPosition.x - initPos.x) * amplitude, (playerPosition.y - initPos.y) * amplitude, 0};
    const float duration = flightTime;
    const eng::Vec3 landing{hitPoint.x, hitPoint.y, hitPoint.z - kLandingOffsetZ};
    if (duration <= 0) {
        // A zero flight time arrives in the first frame; a straight path keeps the numbers finite.
        gravity = {};
        velocity = landing - initPos;
    } else {
        // Solves landing = initPos + velocity T + gravity T^2 / 2 for the velocity, T the flight time.
        velocity = (landing - initPos - gravity * (0.5f * duration * duration)) / duration;
    }
    time = 0;
    damage = missileDamage;
}

void MagicMissile::ShowGlow() {
    eng::GlowRenderer* glow = gameObject().GetComponent<eng::GlowRenderer>();
    if (!glow) glow = &gameObject().AddComponent<eng::GlowRenderer>();
    glow->color = kGlowColour;
    glow->radius = kGlowRadius;
    glow->colorFrom = ps;
}

bool MagicMissile::Advance(float deltaTime, float flightTime) {
    if (!trans) trans = &transform();
    const eng::Vec3 previous = trans->position();
    time += deltaTime;
    const eng::Vec3 next = PositionAt(time);
    trans->SetPosition(next);
    const eng::Vec3 moved = next - previous;
    // A missile that has not moved has no direction to face, so it keeps its rotation.
    if (moved.SqrMagnitude() > 0) trans->SetRotation(eng::Quat::LookRotation(moved));
    return time > flightTime;
}
