/*
 * Checks how an object's turn follows that of another object, using known rotations and weights.
 * The component captures its own object's rotation when it is added, so that rotation has to be
 * set first; the target and weight are given afterwards. Each frame the result is worked out from
 * the captured start and the target's current turn. Results are compared as turns, because a
 * quaternion and its negative mean the same one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/fx/CopyRotation.h"

namespace {

// Two quaternions stand for the same turn when they are equal or opposite.
::testing::AssertionResult SameTurn(eng::Quat a, eng::Quat b) {
    // The dot product of two unit quaternions is 1 or -1 when they give the same turn; normalising
    // first keeps their lengths out of it.
    if (std::fabs(std::fabs(eng::Quat::Dot(a.Normalized(), b.Normalized())) - 1) < 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

struct FollowCase {
    const char* name;
    float weight;
    eng::Quat original;
    eng::Quat (*expected)(eng::Quat original, eng::Quat target);
};

TEST(CopyRotationTest, TheObjectTurnsByItsOwnStartTimesTheTurnBetweenTargetAndStart) {
    const eng::Quat target = eng::Quat::Euler(10, 70, -20);
    const eng::Quat tilted = eng::Quat::Euler(0, 0, 35);
    // Every case fits one rule: the start, times the turn that lies the weight's share of the way
    // from the start to the target. At weight 0 that share is the start itself, so 35 degrees
    // about z becomes 70.
    const FollowCase cases[] = {
        {"weight 0 doubles the start", 0, tilted, [](eng::Quat o, eng::Quat) { return o * o; }},
        {"weight 1 follows the target after the start", 1, tilted, [](eng::Quat o, eng::Quat t) { return o * t; }},
        {"unturned at weight 1 it is the target's turn", 1, eng::Quat::Identity(),
         [](eng::Quat, eng::Quat t) { return t; }},
        {"weight 0.5 goes half way", 0.5f, tilted,
         [](eng::Quat o, eng::Quat t) { return o * eng::Quat::Slerp(t, o, 0.5f); }},
    };
    for (const FollowCase& c : cases) {
        eng::World world;
        eng::GameObject* followed = world.CreateObject("Camera");
        eng::GameObject* obj = world.CreateObject("Crystal");
        obj->transform().SetRotation(c.original);
        auto& copy = obj->AddComponent<CopyRotation>();
        copy.target = followed;
        copy.weight = c.weight;
        EXPECT_TRUE(SameTurn(copy.originalRotation, c.original)) << c.name << ": captured when made";
        followed->transform().SetRotation(target);
        // Several frames, since building on the previous frame's result would give the right
        // answer once and then drift.
        for (int frame = 0; frame < 3; ++frame) world.Step(1.0f / 60);
        // Every frame starts again from the captured rotation, so the result does not creep.
        EXPECT_TRUE(SameTurn(obj->transform().rotation(), c.expected(c.original, target))) << c.name;
    }
}

TEST(CopyRotationTest, ATargetThatIsGoneLeavesTheObjectAsItWas) {
    eng::World world;
    eng::GameObject* followed = world.CreateObject("Camera");
    followed->transform().SetRotation(eng::Quat::Euler(0, 40, 0));
    eng::GameObject* obj = world.CreateObject("Crystal");
    obj->AddComponent<CopyRotation>().target = followed;
    world.Step(1.0f / 60);
    const eng::Quat followedOnce = obj->transform().rotation();
    world.Destroy(followed);
    // Two frames, so that at least one runs entirely after the target has gone.
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_TRUE(SameTurn(obj->transform().rotation(), followedOnce));
}

}  // namespace
