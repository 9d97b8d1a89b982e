/*
 * The base blow runs first; the swap then gives the animator its own copy of the pointer, so
 * idleAnims stays intact.
 */
#include "game/combat/TerraTerra.h"

#include "engine/Animator.h"
#include "engine/World.h"

void TerraTerra::DealDamage() {
    Enemy::DealDamage();
    if (idleAnims.empty()) return;
    auto pick =
        idleAnims[static_cast<size_t>(eng::World::Current().random.Range(0, static_cast<int>(idleAnims.size())))];
    if (eng::Animator* a = anim.get()) a->overrideController = std::move(pick);
}
