// An enemy kind whose resting animations change after every blow: each blow swaps in a random idle set.
// An empty entry in idleAnims stands for the controller's own clips.
#pragma once

#include <memory>
#include <vector>

#include "engine/AnimatorOverrideController.h"
#include "game/combat/Enemy.h"

class TerraTerra : public eng::ComponentBase<TerraTerra, Enemy> {
public:
    std::vector<std::shared_ptr<const eng::AnimatorOverrideController>> idleAnims{nullptr};

    void DealDamage() override;
};
