/*
 * Finds the enemy above the animated object and passes named animation events on to its virtual
 * methods.
 */
#include "game/combat/EnemyAnimHelper.h"

#include "engine/GameObject.h"
#include "game/combat/Enemy.h"

void EnemyAnimHelper::Awake() { me = gameObject().GetComponentInParent<Enemy>(); }

void EnemyAnimHelper::OnInstantiated(const eng::InstantiateMap& map) {
    // Without the mapping, a copy's animation would strike through the original enemy.
    if (Enemy* original = me.get()) me = map.MapAs(original);
}

void EnemyAnimHelper::AnimDamage() {
    if (Enemy* enemy = me.get()) enemy->DealDamage();
}

void EnemyAnimHelper::AnimSpecial() {
    if (Enemy* enemy = me.get()) enemy->SpecialMove();
}

void EnemyAnimHelper::OnAnimationEvent(const std::string& functionName) {
    // Names must match exactly; other events are ignored.
    if (functionName == "AnimDamage")
        AnimDamage();
    else if (functionName == "AnimSpecial")
        AnimSpecial();
}
