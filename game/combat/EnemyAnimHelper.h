// Relays the enemy's animation events to it: "AnimDamage" lands the blow, "AnimSpecial" the special move.
// Calls go through the enemy's virtual operations, so an enemy kind's own blow is the one that lands.
#pragma once

#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class Enemy;

class EnemyAnimHelper : public eng::ComponentBase<EnemyAnimHelper>, public eng::AnimationEventReceiver {
public:
    eng::Ref<Enemy> me;  // the enemy among this object's parents, itself included

    void AnimDamage();
    void AnimSpecial();

    void Awake() override;
    void OnInstantiated(const eng::InstantiateMap& map) override;
    void OnAnimationEvent(const std::string& functionName) override;
};
