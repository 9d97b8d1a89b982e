/*
 * Turns a rail position into a pose on the arc, and a yaw back into a rail position, both by
 * linear interpolation between the end angles.
 */
#include "engine/RailCart.h"

#include <cmath>

#include "engine/GameObject.h"

namespace eng {

void RailCart::SetPosition(float railPosition) {
    position_ = ClampToPath(railPosition);
    // With the defaults, position 50 gives share 0.5 and yaw 45.
    const float share = pathLength > 0 ? position_ / pathLength : 0.0f;
    const float yaw = startAngle + (endAngle - startAngle) * share;
    const Quat facing = Quat::Euler(0, yaw, 0);
    Transform& t = transform();
    t.SetPosition(centre + facing * Vec3{0, 0, radius});
    t.SetRotation(facing * Quat::Euler(pitch, 0, 0));
}

float RailCart::PositionFacing(float angle) const {
    if (endAngle == startAngle) return 0;
    return ClampToPath((angle - startAngle) / (endAngle - startAngle) * pathLength);
}

}  // namespace eng
