// A cart riding a rail: an arc of a circle around `centre`, seen from inside, with the cart looking out at the
// wall. Positions are rail units from 0 to pathLength, spread evenly over the arc; anything else is clamped.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class RailCart : public ComponentBase<RailCart> {
public:
    Vec3 centre{};
    float radius = 1;
    float startAngle = 0;  // yaw in degrees of the rail's start, measured like Quat::Euler's y
    float endAngle = 90;
    float pathLength = 100;
    float pitch = 0;  // degrees the cart's view tips down

    float position() const { return position_; }
    // Places the cart (and everything riding on it) at `railPosition`, clamped to the rail.
    void SetPosition(float railPosition);
    float ClampToPath(float railPosition) const { return Clamp(railPosition, 0.0f, pathLength); }
    // The rail position whose view faces the yaw `angle` most squarely.
    float PositionFacing(float angle) const;

    void Awake() override { SetPosition(position_); }

private:
    float position_ = 0;
};

}  // namespace eng
