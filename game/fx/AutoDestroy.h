// Removes its object a set time after the object starts: for short-lived effect copies such as tap sparks.
#pragma once

#include "engine/Component.h"

class AutoDestroy : public eng::ComponentBase<AutoDestroy> {
public:
    float m_DestroyTime = 1;  // seconds of game time

    void Start() override;
};
