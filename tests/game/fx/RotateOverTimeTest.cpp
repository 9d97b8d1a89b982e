/*
 * Steps a world for a number of frames with RotateOverTime attached, then compares the object's
 * rotation with a turn worked out in advance and checks that its position stayed put. The start
 * rotation is not identity, so turning about a local axis instead of the world axis would be
 * noticed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/fx/RotateOverTime.h"

namespace {

struct SpinCase {
    const char* name;
    float speed;
    eng::Vec3 axis;
    int frames;
    eng::Quat expected;  // the turn added to the start
};

TEST(RotateOverTimeTest, TheObjectTurnsSpeedTimesElapsedTimeAboutTheWorldAxis) {
    const eng::Quat start = eng::Quat::Euler(0, 30, 0);
    const SpinCase cases[] = {
        {"a quarter turn in 3 s at 30 deg/s", 30, {0, 1, 0}, 180, eng::Quat::AngleAxis(90, {0, 1, 0})},
        {"the axis need not be unit length", 12, {0, 0, 5}, 60, eng::Quat::AngleAxis(12, {0, 0, 1})},
        {"a negative speed turns back", -45, {1, 0, 0}, 120, eng::Quat::AngleAxis(-90, {1, 0, 0})},
        {"a zero axis leaves it still", 30, {0, 0, 0}, 60, eng::Quat::Identity()},
    };
    for (const SpinCase& c : cases) {
        eng::World world;
        eng::GameObject* obj = world.CreateObject("Ring");
        obj->transform().SetPosition({2, 1, 3});
        obj->transform().SetRotation(start);
        auto& spin = obj->AddComponent<RotateOverTime>();
        spin.RotationSpeed = c.speed;
        spin.RotationAxis = c.axis;
        // The first case runs 180 frames of 1/60 s, which is 3 s; at 30 degrees per second that
        // makes 90 degrees.
        for (int i = 0; i < c.frames; ++i) world.Step(1.0f / 60);
        // The turn stands on the left so that it acts in world space after the start rotation.
        const eng::Quat want = c.expected * start;
        // A quaternion and its negation are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::fabs(eng::Quat::Dot(obj->transform().rotation(), want)), 1, 1e-4f) << c.name;
        const eng::Vec3 p = obj->transform().position();
        EXPECT_NEAR(eng::Vec3::Distance(p, {2, 1, 3}), 0, 1e-5f) << c.name << ": it turns on the spot";
    }
}

}  // namespace
