/*
 * Steps a small world by hand and compares the wobble values that LiquidShaderController sets on a
 * renderer's material with a sine worked out from the frame number. Two objects start from one
 * shared material but differ in clock, speed and height, so a value leaking from one to the other
 * would show. The last case leaves the renderer out and expects the clock to stand still.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/fx/LiquidShaderController.h"

namespace {

constexpr float kLiquidFrame = 1.0f / 60;

TEST(LiquidShaderControllerTest, TheWobbleFollowsTheSineOfItsOwnClock) {
    eng::World world;
    auto shared = std::make_shared<eng::Material>(LiquidShaderController::kShader);
    eng::GameObject* a = world.CreateObject("Bottle A");
    a->AddComponent<eng::MeshRenderer>().SetSharedMaterial(shared);
    auto& slow = a->AddComponent<LiquidShaderController>();
    slow.waveHeight = 0.3f;
    eng::GameObject* b = world.CreateObject("Bottle B");
    b->AddComponent<eng::MeshRenderer>().SetSharedMaterial(shared);
    auto& fast = b->AddComponent<LiquidShaderController>();
    fast.waveSpeed = 2.5f;
    fast.time = 2;

    for (int frame = 0; frame < 5; ++frame) {
        world.Step(kLiquidFrame);
        const float k = static_cast<float>(frame);
        const eng::Material& ma = a->GetComponent<eng::MeshRenderer>()->sharedMaterial();
        const eng::Material& mb = b->GetComponent<eng::MeshRenderer>()->sharedMaterial();
        // In frame 2 this gives 0.5 + 2/60, about 0.533, for a and 2 + 2 * 2.5/60, about 2.083,
        // for b: the speed scales the steps and leaves the start value alone.
        const float ta = 0.5f + k * kLiquidFrame, tb = 2 + k * kLiquidFrame * 2.5f;  // the value set before the clock moves on
        EXPECT_NEAR(ma.GetFloat("_WobbleX"), std::sin(ta) * 0.3f, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(ma.GetFloat("_WobbleZ"), std::sin(ta + 0.5f) * 0.3f, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(mb.GetFloat("_WobbleX"), std::sin(tb), 1e-5f) << "a bottle sharing the material keeps its own";
        EXPECT_NEAR(mb.GetFloat("_WobbleZ"), std::sin(tb + 0.5f), 1e-5f);
    }
    // Five steps bring the clock to about 0.583, one step beyond the time the last frame was drawn
    // with.
    EXPECT_NEAR(slow.time, 0.5f + 5 * kLiquidFrame, 1e-5f);
    EXPECT_FALSE(shared->HasProperty("_WobbleX")) << "the shared material itself stays still";
}

TEST(LiquidShaderControllerTest, AnObjectWithoutARendererIsLeftStill) {
    eng::World world;
    auto& c = world.CreateObject("Empty")->AddComponent<LiquidShaderController>();
    world.Step(kLiquidFrame);
    EXPECT_FALSE(c.rend.get());
    EXPECT_FLOAT_EQ(c.time, 0.5f) << "its clock does not run either";
}

}  // namespace
