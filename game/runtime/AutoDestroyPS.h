// Ends a particle effect once its particles are done: a pooled effect goes back to its pool after
// start lifetime + duration, any other effect object is removed after that time.
#pragma once

#include "engine/Component.h"

class AutoDestroyPS : public eng::ComponentBase<AutoDestroyPS> {
public:
    bool PooledItem = false;
    float timeLeft = 0;

    void OnEnable() override;  // each time the object becomes active
};
