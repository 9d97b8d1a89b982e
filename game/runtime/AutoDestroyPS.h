// Ends a particle effect once its particles are done: a pooled effect goes back to its pool after
// start lifetime + duration, any other effect object is removed after that time.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/runtime/TaskRef.h"
#include "game/runtime/UThread.h"

class AutoDestroyPS : public eng::ComponentBase<AutoDestroyPS> {
public:
    bool PooledItem = false;
    float timeLeft = 0;

    void OnEnable() override;  // each time the object becomes active
    void OnInstantiated(const eng::InstantiateMap& map) override;

private:
    void ReturnWhenShown(UThread& task);
    float ShowingLength() const;
    TaskRef m_ReturnTask;  // the pooled showing's return timer
};
