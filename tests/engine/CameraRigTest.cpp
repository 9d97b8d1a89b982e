/*
 * Checks a cart that moves along an arc and a mixer that blends child cameras into the camera on
 * its own object. The cart test converts between path positions, angles and world positions. The
 * mixer test sets weights and priorities and calls Apply by hand, so no world step is needed.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/CameraMixer.h"
#include "engine/GameObject.h"
#include "engine/RailCart.h"
#include "engine/World.h"

namespace {

// The path spreads 60 units over 180 degrees, so a unit is 3 degrees and position 30 faces angle
// 0. Positions outside 0 to 60 are held at the ends.
TEST(RailCartTest, PositionsSpreadOverTheArcAndClamp) {
    eng::World world;
    auto& cart = world.CreateObject("Cart")->AddComponent<eng::RailCart>();
    cart.centre = {0, 1, 0};
    cart.radius = 2;
    cart.startAngle = -90;
    cart.endAngle = 90;
    cart.pathLength = 60;
    cart.SetPosition(30);  // the arc's middle: straight ahead, looking out along +z
    EXPECT_NEAR(0, cart.transform().position().x, 1e-5f);
    EXPECT_NEAR(2, cart.transform().position().z, 1e-5f);
    EXPECT_NEAR(1, cart.transform().forward().z, 1e-5f);
    cart.SetPosition(-5);
    EXPECT_FLOAT_EQ(0, cart.position());
    EXPECT_NEAR(-2, cart.transform().position().x, 1e-5f) << "the start looks out to the left";
    cart.SetPosition(75);
    EXPECT_FLOAT_EQ(60, cart.position());
    // The way back from angle to position: 45 degrees is 135 past the start, and 135 / 3 = 45.
    EXPECT_FLOAT_EQ(45, cart.PositionFacing(45));
    EXPECT_FLOAT_EQ(60, cart.PositionFacing(170)) << "an angle beyond the rail faces its end";
}

TEST(CameraMixerTest, BlendsByWeightAndFallsBackToPriority) {
    eng::World world;
    eng::GameObject* main = world.CreateObject("Main");
    auto& camera = main->AddComponent<eng::Camera>();
    auto& mixer = main->AddComponent<eng::CameraMixer>();
    eng::GameObject* a = world.CreateObject("A");
    a->AddComponent<eng::Camera>().fieldOfView = 40;
    a->transform().SetRotation(eng::Quat::Euler(0, 0, 0));
    eng::GameObject* b = world.CreateObject("B");
    b->AddComponent<eng::Camera>().fieldOfView = 80;
    b->transform().SetPosition({10, 0, 0});
    b->transform().SetRotation(eng::Quat::Euler(0, 90, 0));
    // The place in this list is the index that the weight and priority calls use.
    mixer.ChildCameras = {a, b};

    mixer.SetWeight(0, 0.5f);
    mixer.SetWeight(1, 0.5f);
    mixer.Apply();
    // Equal weights give the mean of both children: x is (0 + 10) / 2 = 5 and the field of view is
    // (40 + 80) / 2 = 60.
    EXPECT_NEAR(5, main->transform().position().x, 1e-5f);
    EXPECT_NEAR(60, camera.fieldOfView, 1e-4f);
    const eng::Vec3 f = main->transform().forward();
    // Headings of 0 and 90 degrees blend to 45, where the x and z parts of the forward vector are
    // equal.
    EXPECT_NEAR(f.x, f.z, 1e-4f) << "half way between the two headings";

    // q and -q are the same turn: a child stored the other way round must not cancel the blend out.
    const eng::Quat r = b->transform().rotation();
    b->transform().SetRotation({-r.x, -r.y, -r.z, -r.w});
    mixer.Apply();
    EXPECT_NEAR(f.x, main->transform().forward().x, 1e-4f);

    mixer.SetWeight(0, 0);
    mixer.SetWeight(1, 2);  // kept to 1
    EXPECT_FLOAT_EQ(1, mixer.GetWeight(1));
    // Both weights are now 0, so a weighted mean would have nothing to divide by and priority
    // decides instead.
    mixer.SetWeight(1, 0);
    mixer.SetPriority(1, 3);
    mixer.Apply();
    EXPECT_NEAR(10, main->transform().position().x, 1e-5f) << "no weight: the child of highest priority";
    mixer.SetWeight(7, 1);  // outside the list: ignored
    EXPECT_FLOAT_EQ(0, mixer.GetWeight(7));
}

}  // namespace
