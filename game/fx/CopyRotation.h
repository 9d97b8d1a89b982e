// Turns its object with a target: rotation = originalRotation × slerp(target's rotation, originalRotation,
// 1 − weight), originalRotation being the object's own rotation when the component was created. With weight 1
// an object created unrotated turns exactly as the target does (a picture that keeps facing the camera).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class CopyRotation : public eng::ComponentBase<CopyRotation> {
public:
    eng::Quat originalRotation{};
    eng::ObjRef target;  // its transform is followed; none leaves the object as it is
    float weight = 1;

    void Awake() override;
    void Update() override;
};
