#include "game/fx/RotateOverTime.h"

#include "engine/GameObject.h"
#include "engine/World.h"

void RotateOverTime::Update() {
    // A zero axis has no direction to turn about.
    if (RotationAxis.SqrMagnitude() <= 0) return;
    const float degrees = RotationSpeed * world().time.deltaTime;
    eng::Transform& t = transform();
    t.SetRotation((eng::Quat::AngleAxis(degrees, RotationAxis) * t.rotation()).Normalized());
}
