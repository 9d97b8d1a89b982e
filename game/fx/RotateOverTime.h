// Spins its object about its own position, around the world axis RotationAxis, RotationSpeed degrees a second.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

class RotateOverTime : public eng::ComponentBase<RotateOverTime> {
public:
    float RotationSpeed = 1;  // degrees per second
    eng::Vec3 RotationAxis{0, 1, 0};

    void Update() override;
};
