// A source of magic designers may place in a scene: hands the player `generationRate` magic per second until
// `manaToGive` is spent, then removes itself when `destroyWhenEmpty` is set.
#pragma once

#include "engine/Component.h"

class ManaGenerator : public eng::ComponentBase<ManaGenerator> {
public:
    bool active = true;
    bool destroyWhenEmpty = true;
    float manaToGive = 1;      // magic still to hand out
    float generationRate = 1;  // magic per second

    void Update() override;
};
